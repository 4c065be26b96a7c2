// Load, save and clear of the runtime state files, one rule for all four.

#include "state/state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "frame/json_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t stateFileMode = 0600;

template <class Record>
void saveStateFile(const KivControlHelper& helper, const Record& record, const fs::path& file) {
    // Makes the runtime folder (0700) and refuses one that is a link or not a folder.
    helper.ensureDirectories();
    atomicWrite(record, file, stateFileMode);
}

// A failed sync only means a deletion or a rename may not yet be durable, which every reader of
// these files already copes with.
void syncFolderQuietly(const fs::path& folder) {
    try {
        fsyncDirectory(folder);
    } catch (const std::exception&) {
    }
}

// Every receipt, and most records, fit in one block.
constexpr std::uintmax_t kRecordBlockBytes = 4096;

template <class Record>
ReservedDurableFile reserveStateFile(const KivControlHelper& helper, const Record& record, const fs::path& file) {
    helper.ensureDirectories();
    return ReservedDurableFile(file, std::max<std::uintmax_t>(json_text::compact(record.toJSON()).size(), kRecordBlockBytes),
                               stateFileMode);
}

template <class Record>
void saveIntoReservation(const Record& record, ReservedDurableFile& room) {
    room.commit(json_text::compact(record.toJSON()));
}

// A file that is not there is left alone without a folder sync; a failed deletion or sync only
// means the record may still be found, which every reader already copes with.
void clearStateFile(const fs::path& file) {
    struct stat attributes {};
    if (::lstat(file.c_str(), &attributes) != 0) return;
    ::unlink(file.c_str());
    syncFolderQuietly(file.parent_path());
}

// A file where the receipt is kept that reads as no receipt (a save cut short, a copy damaged) is
// renamed beside it rather than written over or left in the way: a person can still look at it,
// and the whole receipt takes its place. A rename that fails leaves it to the save, which replaces it.
// `readAs` is what the file was just read as.
void setDamagedReceiptAside(const fs::path& file, const std::optional<MaintenanceLease>& readAs) {
    struct stat attributes {};
    if (readAs || ::lstat(file.c_str(), &attributes) != 0) return;
    const fs::path aside = file.string() + damagedReceiptSuffix;
    if (::rename(file.c_str(), aside.c_str()) == 0) syncFolderQuietly(file.parent_path());
}

std::optional<MaintenanceLease> serversFolderReceipt(const KivControlHelper& helper) {
    return loadRecord<MaintenanceLease>(helper.paths().maintenanceLeaseURL());
}

// The receipt saved into its room where the server keeps it, and the copy an earlier release kept in
// the runtime folder cleared; from paths alone, so that a step may run it without the helper.
void saveReceiptIntoRoom(const fs::path& receiptFile, const fs::path& runtimeFolderCopy, const MaintenanceLease& lease,
                         ReservedDurableFile& room) {
    setDamagedReceiptAside(receiptFile, loadRecord<MaintenanceLease>(receiptFile));
    saveIntoReservation(lease, room);
    clearStateFile(runtimeFolderCopy);
}

// saveMaintenanceLease, for a caller that has just read the receipt in the server's folder as `there`.
void saveReceiptOver(const KivControlHelper& helper, const MaintenanceLease& lease,
                     const std::optional<MaintenanceLease>& there) {
    setDamagedReceiptAside(helper.paths().maintenanceLeaseURL(), there);
    saveStateFile(helper, lease, helper.paths().maintenanceLeaseURL());
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL());
}

fs::path askedOperationFile(const KivControlHelper& helper) {
    return helper.paths().maintenanceLeaseURL().parent_path() / "maintenance-lease.asked.json";
}

}  // namespace

std::optional<RuntimeManifest> loadManifest(const KivControlHelper& helper) {
    return loadRecord<RuntimeManifest>(helper.paths().manifestURL());
}

void saveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    saveStateFile(helper, manifest, helper.paths().manifestURL());
}

ReservedDurableFile reserveMaintenanceReceipt(const KivControlHelper& helper) {
    helper.ensureDirectories();
    return ReservedDurableFile(helper.paths().maintenanceLeaseURL(), kRecordBlockBytes, stateFileMode);
}

ReservedDurableFile reserveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction) {
    return reserveStateFile(helper, transaction, helper.paths().transactionURL());
}

ReservedDurableFile reserveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    return reserveStateFile(helper, manifest, helper.paths().manifestURL());
}

void saveManifest(const RuntimeManifest& manifest, ReservedDurableFile& room) { saveIntoReservation(manifest, room); }

void saveTransaction(const RuntimeTransaction& transaction, ReservedDurableFile& room) {
    saveIntoReservation(transaction, room);
}

void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease, ReservedDurableFile& room) {
    saveReceiptIntoRoom(helper.paths().maintenanceLeaseURL(), helper.paths().runtimeFolderMaintenanceLeaseURL(), lease, room);
}

struct ReceiptSave::State {
    State(fs::path receiptFile, fs::path runtimeFolderCopy, MaintenanceLease lease, ReservedDurableFile room)
        : receiptFile(std::move(receiptFile)),
          runtimeFolderCopy(std::move(runtimeFolderCopy)),
          lease(std::move(lease)),
          room(std::move(room)) {}

    fs::path receiptFile;
    fs::path runtimeFolderCopy;
    MaintenanceLease lease;
    ReservedDurableFile room;
    mutable std::mutex mutex;
    std::exception_ptr lastFailure;
};

ReceiptSave::ReceiptSave(const KivControlHelper& helper, MaintenanceLease lease, ReservedDurableFile room)
    : state_(std::make_shared<State>(helper.paths().maintenanceLeaseURL(), helper.paths().runtimeFolderMaintenanceLeaseURL(),
                                     std::move(lease), std::move(room))) {}

bool ReceiptSave::operator()() const {
    try {
        saveReceiptIntoRoom(state_->receiptFile, state_->runtimeFolderCopy, state_->lease, state_->room);
        return true;
    } catch (const std::exception&) {
        const std::lock_guard<std::mutex> guard(state_->mutex);
        state_->lastFailure = std::current_exception();
        return false;
    }
}

std::exception_ptr ReceiptSave::lastFailure() const {
    const std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->lastFailure;
}

std::optional<RuntimeTransaction> loadTransaction(const KivControlHelper& helper) {
    return loadRecord<RuntimeTransaction>(helper.paths().transactionURL());
}

void saveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction) {
    saveStateFile(helper, transaction, helper.paths().transactionURL());
}

void clearTransaction(const KivControlHelper& helper) { clearStateFile(helper.paths().transactionURL()); }

std::optional<InPlaceConfigurationTransaction> loadInPlaceConfigurationTransaction(const KivControlHelper& helper) {
    return loadRecord<InPlaceConfigurationTransaction>(helper.paths().inPlaceConfigurationURL());
}

void saveInPlaceConfigurationTransaction(const KivControlHelper& helper,
                                         const InPlaceConfigurationTransaction& transaction) {
    saveStateFile(helper, transaction, helper.paths().inPlaceConfigurationURL());
}

void clearInPlaceConfigurationTransaction(const KivControlHelper& helper) {
    clearStateFile(helper.paths().inPlaceConfigurationURL());
}

// The receipt is kept in the server's folder; one in the runtime folder was saved there by an earlier
// release, or came back with a support folder restored from a backup. File times never choose
// between two: a copy's time is the copy's word, so the server's folder is read first and the
// server's answer decides (`lease/ended_receipt.h`).
std::vector<MaintenanceLease> loadMaintenanceReceipts(const KivControlHelper& helper) {
    std::vector<MaintenanceLease> receipts;
    for (const fs::path* file : {&helper.paths().maintenanceLeaseURL(), &helper.paths().runtimeFolderMaintenanceLeaseURL()}) {
        if (auto receipt = loadRecord<MaintenanceLease>(*file)) receipts.push_back(std::move(*receipt));
    }
    return receipts;
}

std::optional<MaintenanceLease> loadMaintenanceLease(const KivControlHelper& helper) {
    auto receipts = loadMaintenanceReceipts(helper);
    if (receipts.empty()) return std::nullopt;
    return std::move(receipts.front());
}

void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease) {
    saveReceiptOver(helper, lease, serversFolderReceipt(helper));
}

void keepOnlyReceipt(const KivControlHelper& helper, const MaintenanceLease& receipt) {
    const auto there = serversFolderReceipt(helper);
    if (there == receipt) {
        clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL());
        return;
    }
    try {
        saveReceiptOver(helper, receipt, there);
    } catch (const std::exception&) {
        // A full disk or an unsafe folder: both stay, and the next answer settles them again.
    }
}

void clearMaintenanceLease(const KivControlHelper& helper) {
    clearStateFile(helper.paths().maintenanceLeaseURL());
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL());
}

std::optional<MaintenanceLease> loadAskedOperation(const KivControlHelper& helper) {
    return loadRecord<MaintenanceLease>(askedOperationFile(helper));
}

void saveAskedOperation(const KivControlHelper& helper, const MaintenanceLease& asked) {
    saveStateFile(helper, asked, askedOperationFile(helper));
}

void clearAskedOperation(const KivControlHelper& helper) { clearStateFile(askedOperationFile(helper)); }

void moveReceiptIntoServersFolder(const KivControlHelper& helper) {
    const HelperPaths& paths = helper.paths();
    // The runtime folder is looked at first: it nearly never holds a receipt.
    const auto receipt = loadRecord<MaintenanceLease>(paths.runtimeFolderMaintenanceLeaseURL());
    if (!receipt) return;
    // Two receipts wait for the server's answer; a damaged file is no receipt, and the save sets it
    // aside.
    if (serversFolderReceipt(helper)) return;
    try {
        saveReceiptOver(helper, *receipt, std::nullopt);
    } catch (const std::exception&) {
        // A full disk or an unsafe folder: the receipt stays readable where it is, and the next
        // locked run tries again.
    }
}
