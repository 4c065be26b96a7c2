// Restart and restart-whisper: lease, kickstart, gate, release.

#include "lifecycle/server_restart.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "in_place/in_place_restart.h"
#include "launch/launchd_control.h"
#include "launch/service_loading.h"
#include "space/lifecycle_room.h"
#include "whisper/local_whisper.h"
#include "lease_opening/maintenance_lease_client.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "lifecycle/server_start_stop.h"
#include "verbs/switch_recovery.h"
#include "verbs/runtime_state.h"

void restart(KivControlHelper& helper) {
    if (inPlaceActive(helper)) {
        restartInPlace(helper);
        return;
    }
    const RuntimeManifest manifest = requireInstalledManifest(helper);
    // Held until the service manager starts the restarted server.
    std::optional<ReservedDurableFile> successorsRoom = reserveRoomForARestart(helper, "the restart");
    const auto lease =
        acquireMaintenanceLeaseIfNeeded(helper, std::nullopt, "server_restart", authorizedSuccessors(manifest, std::nullopt));
    successorsRoom.reset();
    if (!serviceLoaded(helper)) {
        // Start asks for the lease again itself; with nothing loaded there is nothing to kickstart.
        start(helper);
        return;
    }
    makeWayForTheServersLogs(helper);
    kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: ");
    proveAndReopen(helper, manifest, lease);
    helper.replyWithStatus("Kiv server restarted and verified");
}

void restartWhisper(KivControlHelper& helper) {
    const RuntimeManifest manifest = requireInstalledManifest(helper);
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (!launchdOwnsListeners(snapshot, true)) {
        throw HelperError("Local Whisper repair requires verified direct LaunchAgent ownership.");
    }
    std::optional<ReservedDurableFile> successorsRoom = reserveRoomForARestart(helper, "the restart");
    const auto lease =
        acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart", authorizedSuccessors(manifest, std::nullopt));
    successorsRoom.reset();
    kickstartService(helper, serviceTarget(helper), true, "Local recovery restart failed: ");
    // Whisper may take its time to load; it is awaited after admissions reopen, not inside the gate.
    proveAndReopen(helper, manifest, lease, false);
    waitForLocalWhisper(helper);
    helper.replyWithStatus("Server and local Whisper restarted safely");
}
