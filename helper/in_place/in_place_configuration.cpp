// The restore of an in-place configuration transaction.

#include "in_place/in_place_configuration.h"

#include <sys/types.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "gate/health_gate.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_launchd.h"
#include "launch/launchd_control.h"
#include "state/state_files.h"

namespace {

// Rolls the launch agent file back to the bytes kept in the transaction and, when a process ID was
// recorded, brings that server up again and proves its identity. A step that fails throws past the
// later ones, and both successful paths clear the record last, so a repeated run starts from the
// same saved bytes.
constexpr const char* kRestored = "The previous LaunchAgent configuration was restored and verified.";

// The recorded mode, never wider than the owner's read and write, whatever the record on disk says.
mode_t restoredMode(const InPlaceConfigurationTransaction& transaction) {
    // The bitwise AND can only take permissions away: a recorded 0644 becomes 0600, while 0400
    // stays 0400.
    return static_cast<mode_t>(transaction.previousPermissions) & static_cast<mode_t>(kOwnerReadWritePermissions);
}

}  // namespace

std::string restoreInPlaceConfiguration(KivControlHelper& helper, const InPlaceConfigurationTransaction& transaction) {
    // launchd keeps the definition it loaded, so the job has to be gone before the file is
    // replaced and loaded again.
    if (serviceLoaded(helper)) strictBootoutInPlace(helper);
    atomicWriteData(transaction.previousPlist, helper.paths().plistURL(), restoredMode(transaction));
    // A server that was not running before the change stays stopped.
    if (!transaction.previousServicePID) {
        clearInPlaceConfigurationTransaction(helper);
        return kRestored;
    }
    strictBootstrapInPlace(helper);
    // Tested only after the bootstrap, so the old server is at least loaded when its identity is
    // unknown. The dereferences below depend on this check.
    if (!transaction.serverVersion || !transaction.generationID) {
        throw HelperError("The previous LaunchAgent was restored, but its lifecycle identity is missing.");
    }
    // Read from disk because the restore may run in a later process than the one that took the
    // lease.
    const auto receipt = loadMaintenanceLease(helper);
    const auto adopted = waitForManagedHealth(helper, {
                                                          .expectedVersion = *transaction.serverVersion,
                                                          .expectedGenerationID = transaction.generationID,
                                                          .inheritedLease = receipt,
                                                          .timeout = kInPlaceHealthTimeoutSeconds,
                                                          .requireDirectOwnership = false,
                                                          .requireTransactionalProof = false,
                                                          .requireLocalWhisper = true,
                                                      });
    if (receipt) requireMaintenanceRelease(helper, adopted);
    clearInPlaceConfigurationTransaction(helper);
    return kRestored;
}
