// Start and stop: the desired state first, then launchd, then the proof (start) or the ports (stop).

#include "lifecycle/server_start_stop.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "verbs/current_runtime_state.h"
#include "lease_calls/ended_receipt.h"
#include "generations/generation_verification.h"
#include "in_place/in_place_control.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "space/lifecycle_room.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/drain_wait.h"
#include "server_answers/maintenance_status.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "verbs/runtime_state.h"

namespace {

void saveDesiredState(const KivControlHelper& helper, RuntimeManifest manifest, const char* desiredState) {
    manifest.desiredState = desiredState;
    saveManifest(helper, manifest);
}

// Whether the listening server keeps its admissions closed for the stop of a receipt on this
// computer (one put back after a Start found it missing): the receipt opens it, as after a Stop.
// The receipt of any other operation is one a drain still works on (a restart that timed out on a
// meeting): starting over would cut that work short, so such a server is not started but sent to
// Repair. So is a server still draining work for a stop whose drain timed out (a meeting that goes
// on): only a server that runs nothing may be started over. Its answer settles the receipts on
// this computer now rather than at the next recovery check: one whose operation it no longer
// holds is over, and goes.
bool closedForAStopHere(KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    const SettledReceipt settled = settleReceiptsWithServer(helper, snapshot);
    if (!settled.key || settled.key->operationKind != "server_stop") return false;
    const auto status = maintenanceStatus(helper, *settled.key);
    return status && !drainWaitsOnWorkUnderWay(*status) && currentRuntimeState(helper) != RuntimeState::managedHealthy;
}

// A server already listens: only a fully verified one counts as started, and it is left running
// exactly as it is.
void confirmRunningServer(KivControlHelper& helper, const RuntimeManifest& manifest) {
    if (currentRuntimeState(helper) != RuntimeState::managedHealthy) {
        throw HelperError("A loaded server is degraded or still starting. Run Repair instead of forcing Start.");
    }
    saveDesiredState(helper, manifest, "running");
    setServiceEnabled(helper, true);
    helper.replyWithStatus("Kiv server is already running");
}

// Nothing listens, or a server that waits for the stop's receipt on this computer does: load the job
// afresh from a rewritten property list. A receipt left by a stop is handed to the new server,
// which adopts it in the gate and releases it.
void startStoppedServer(KivControlHelper& helper, const RuntimeManifest& manifest, const OwnershipSnapshot& snapshot) {
    // The room of the manifest that says it runs is taken before anything is written: a disk that
    // reports room it cannot give (a btrfs whose metadata is full) refuses here, nothing changed.
    RuntimeManifest running = manifest;
    running.desiredState = "running";
    ReservedDurableFile runningRoom = reserveRoom(helper, "the start", [&] { return reserveManifest(helper, running); });
    loadRecoveryAgentWaitingForLogin(helper);
    // A job launchd holds without a listening server would keep its old definition.
    if (snapshot.serviceLoaded) unloadService(helper);
    if (!snapshot.allListenerPIDs().empty()) waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    const auto lease = acquireMaintenanceLeaseIfNeeded(helper, ownershipSnapshot(helper));
    saveManifest(running, runningRoom);
    setServiceEnabled(helper, true);
    writeLaunchAgent(helper, manifest);
    startService(helper);
    proveAndReopen(helper, manifest, lease);
    helper.replyWithStatus("Kiv server started and verified");
}

}  // namespace

void start(KivControlHelper& helper) {
    if (inPlaceActive(helper)) {
        startInPlace(helper, true);
        return;
    }
    const RuntimeManifest manifest = requireInstalledManifest(helper);
    verifyGeneration(helper, currentGenerationRecord(manifest));
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    assertAdoptableOwnership(snapshot, kOwnershipForStart);
    const bool serving = !snapshot.allListenerPIDs().empty() && !closedForAStopHere(helper, snapshot);
    // What the login step loads comes back with the server, before anything else is changed. A
    // start of a stopped server asks for the room its records take before it writes anything, that
    // load included.
    if (serving) {
        loadRecoveryAgentWaitingForLogin(helper);
        confirmRunningServer(helper, manifest);
    } else {
        requireRoomForLifecycleChange(helper, "the start", kRoomToHandOverAnOperation);
        startStoppedServer(helper, manifest, snapshot);
    }
}

void stop(KivControlHelper& helper) {
    if (inPlaceActive(helper)) {
        stopInPlace(helper);
        return;
    }
    const auto manifest = loadManifest(helper);
    if (!manifest || !manifest->generationID) {
        throw HelperError("A verified managed generation is required before Stop.");
    }
    requireRoomForLifecycleChange(helper, "the stop", kRoomToCommitAnOperation);
    // The manifest that says so is written once the server has committed the stop: its room is
    // taken now, as the receipt's is before the commit.
    RuntimeManifest stopped = *manifest;
    stopped.desiredState = "stopped";
    ReservedDurableFile stoppedRoom = reserveRoom(helper, "the stop", [&] { return reserveManifest(helper, stopped); });
    // The operation is never released here: its receipt is what keeps the server stopped across
    // reconciles until the next start hands it to the new server.
    const auto lease = acquireMaintenanceLeaseIfNeeded(helper, std::nullopt, "server_stop", {*manifest->generationID});
    saveManifest(stopped, stoppedRoom);
    setServiceEnabled(helper, false);
    unloadService(helper);
    waitForOwnServerToLetGo(helper, kPortsClearTimeoutSeconds);
    if (!lease || !loadMaintenanceLease(helper)) {
        throw HelperError("Stop did not retain its committed cross-boot operation receipt.");
    }
    helper.replyWithStatus("Kiv server stopped with admissions durably closed until authorized Start");
}
