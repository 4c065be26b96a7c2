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

// The receipt is kept in the server's folder; one that an earlier release left in the runtime folder
// is still the receipt until a save or a clear, which leave it in the server's folder alone.
std::optional<MaintenanceLease> loadMaintenanceLease(const KivControlHelper& helper) {
    if (auto lease = loadRecord<MaintenanceLease>(helper.paths().maintenanceLeaseURL)) return lease;
    return loadRecord<MaintenanceLease>(helper.paths().runtimeFolderMaintenanceLeaseURL);
}

void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease) {
    saveStateFile(helper, lease, helper.paths().maintenanceLeaseURL);
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL);
}

void clearMaintenanceLease(const KivControlHelper& helper) {
    clearStateFile(helper.paths().maintenanceLeaseURL);
    clearStateFile(helper.paths().runtimeFolderMaintenanceLeaseURL);
}
