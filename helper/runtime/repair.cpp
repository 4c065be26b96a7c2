// Repair: a left transaction decides everything; otherwise rebuild the managed runtime from the
// active manifest, which repair never changes.

#include "runtime/repair.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "runtime/generation_verification.h"
#include "runtime/launch_agents.h"
#include "runtime/maintenance_lease_client.h"
#include "runtime/managed_lifecycle.h"
#include "runtime/ownership.h"
#include "runtime/service_loading.h"
#include "runtime/stable_helper.h"
#include "runtime/state_files.h"
#include "runtime/switch_recovery.h"

namespace {

// A settings change runs the same generation before and after, so a healthy server proves nothing
// about the setting: such a change is always undone, never committed unverified.
bool changesSettingsOnly(const RuntimeTransaction& transaction) {
    return transaction.phase.starts_with("provider_env_") || transaction.phase.starts_with("workdir_");
}

// An update's candidate wins when it already serves; otherwise the previous runtime comes back.
void settleTransaction(KivControlHelper& helper, const RuntimeTransaction& transaction) {
    helper.progress("Recovering an interrupted update…");
    const auto committed =
        changesSettingsOnly(transaction) ? std::nullopt : commitHealthyCandidateIfPresent(helper, transaction);
    helper.replyWithStatus(committed ? *committed : restoreAfterFailedSwitch(helper, transaction));
}

// A stop's receipt is left on disk: it is what keeps the server stopped until the next start.
void keepStopped(KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    keepServerStopped(helper, snapshot);
    helper.replyWithStatus("Recovery controller repaired; Kiv remains stopped by user choice");
}

void reloadAndVerify(KivControlHelper& helper, const RuntimeManifest& manifest, const OwnershipSnapshot& snapshot) {
    const auto lease =
        acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart", authorizedSuccessors(manifest, std::nullopt));
    if (snapshot.serviceLoaded) unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    writeLaunchAgent(helper, manifest);
    loadService(helper, false);
    proveAndReopen(helper, manifest, lease);
    helper.replyWithStatus("Managed runtime repaired and verified");
}

}  // namespace

void repair(KivControlHelper& helper) {
    helper.progress("Inspecting managed runtime…");
    if (const auto transaction = loadTransaction(helper)) {
        settleTransaction(helper, *transaction);
        return;
    }
    const auto manifest = loadManifest(helper);
    if (!manifest) throw HelperError("No managed installation exists to repair.");
    verifyGeneration(helper, currentGenerationRecord(*manifest));
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    assertAdoptableOwnership(snapshot);
    // Whatever else is wrong, the job that reconciles every minute must be back in place.
    installStableHelper(helper);
    installRecoveryLaunchAgent(helper);
    if (manifest->desiredState == "stopped") {
        keepStopped(helper, snapshot);
    } else {
        reloadAndVerify(helper, *manifest, snapshot);
    }
}
