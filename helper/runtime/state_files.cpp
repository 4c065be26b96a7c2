// Load, save and clear of the runtime state files, one rule for all four.

#include "runtime/state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "files/durable_write.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t stateFileMode = 0600;

template <class Record>
void saveStateFile(const KivControlHelper& helper, const Record& record, const fs::path& file) {
    // Makes the runtime folder (0700) and refuses one that is a link or not a folder.
    helper.ensureDirectories();
    atomicWrite(record, file, stateFileMode);
}

// A file that is not there is left alone without a folder sync; a failed deletion or sync only
// means the record may still be found, which every reader already copes with.
void clearStateFile(const fs::path& file) {
    struct stat attributes {};
    if (::lstat(file.c_str(), &attributes) != 0) return;
    ::unlink(file.c_str());
    try {
        fsyncDirectory(file.parent_path());
    } catch (const std::exception&) {
    }
}

// The modification time of a regular file (never through a link); nothing for anything else.
std::optional<struct timespec> savedAt(const fs::path& file) {
    struct stat attributes {};
    if (::lstat(file.c_str(), &attributes) != 0 || !S_ISREG(attributes.st_mode)) return std::nullopt;
    return attributes.st_mtim;
}

bool savedLater(const struct timespec& one, const struct timespec& other) {
    return one.tv_sec != other.tv_sec ? one.tv_sec > other.tv_sec : one.tv_nsec > other.tv_nsec;
}

// True when the runtime folder holds the receipt saved last.
bool runtimeFolderReceiptIsNewer(const HelperPaths& paths) {
    const auto earlierPlace = savedAt(paths.runtimeFolderMaintenanceLeaseURL);
    if (!earlierPlace) return false;
    const auto serversFolder = savedAt(paths.maintenanceLeaseURL);
    return !serversFolder || savedLater(*earlierPlace, *serversFolder);
}

}  // namespace

std::optional<RuntimeManifest> loadManifest(const KivControlHelper& helper) {
    return loadRecord<RuntimeManifest>(helper.paths().manifestURL);
}

void saveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    saveStateFile(helper, manifest, helper.paths().manifestURL);
}

std::optional<RuntimeTransaction> loadTransaction(const KivControlHelper& helper) {
    return loadRecord<RuntimeTransaction>(helper.paths().transactionURL);
}

void saveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction) {
    saveStateFile(helper, transaction, helper.paths().transactionURL);
}

void clearTransaction(const KivControlHelper& helper) { clearStateFile(helper.paths().transactionURL); }

std::optional<InPlaceConfigurationTransaction> loadInPlaceConfigurationTransaction(const KivControlHelper& helper) {
    return loadRecord<InPlaceConfigurationTransaction>(helper.paths().inPlaceConfigurationURL);
}

void saveInPlaceConfigurationTransaction(const KivControlHelper& helper,
                                         const InPlaceConfigurationTransaction& transaction) {
    saveStateFile(helper, transaction, helper.paths().inPlaceConfigurationURL);
}

void clearInPlaceConfigurationTransaction(const KivControlHelper& helper) {
    clearStateFile(helper.paths().inPlaceConfigurationURL);
}

// The receipt is kept in the server's folder; one in the runtime folder was saved there by an earlier
// release (before the receipt moved, or after a downgrade). Whichever was saved last is the receipt,
// wherever it lies, so that neither an earlier release's later save nor a damaged file in the new
// place leaves an older receipt read: the newer file decides, and a damaged one reads as none.
std::optional<MaintenanceLease> loadMaintenanceLease(const KivControlHelper& helper) {
    const HelperPaths& paths = helper.paths();
    return loadRecord<MaintenanceLease>(runtimeFolderReceiptIsNewer(paths) ? paths.runtimeFolderMaintenanceLeaseURL
                                                                            : paths.maintenanceLeaseURL);
}

void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease) {
    saveStateFile(helper, lease, helper.paths().maintenanceLeaseURL);
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL);
}

void clearMaintenanceLease(const KivControlHelper& helper) {
    clearStateFile(helper.paths().maintenanceLeaseURL);
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL);
}

void moveReceiptIntoServersFolder(const KivControlHelper& helper) {
    const HelperPaths& paths = helper.paths();
    if (!savedAt(paths.runtimeFolderMaintenanceLeaseURL)) return;
    if (!runtimeFolderReceiptIsNewer(paths)) {
        // A later save in the server's folder superseded it.
        clearStateFile(paths.runtimeFolderMaintenanceLeaseURL);
        return;
    }
    // A damaged one stays where it is, for a person to look at; it reads as none either way.
    const auto receipt = loadRecord<MaintenanceLease>(paths.runtimeFolderMaintenanceLeaseURL);
    if (!receipt) return;
    try {
        saveMaintenanceLease(helper, *receipt);
    } catch (const std::exception&) {
        // A full disk or an unsafe folder: the receipt stays readable where it is, and the next
        // locked run tries again.
    }
}
