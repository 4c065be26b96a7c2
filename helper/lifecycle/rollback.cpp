// Rollback as a transaction: choose and verify the target, take the room of its records, drain,
// record the switch, switch, prove, release, clear; a failed switch puts the previous runtime back.

#include "lifecycle/rollback.h"

#include <utility>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "state/test_crash_points.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "verbs/failed_change.h"
#include "space/lifecycle_room.h"
#include "lease_opening/maintenance_lease_client.h"
#include "verbs/managed_lifecycle.h"
#include "verbs/manifest_making.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "verbs/switch_recovery.h"
#include "install/video_upload_downgrade.h"
#include "text/timestamps.h"

namespace {

// The target's manifest: it keeps the generation rolled back from first, then the rest of the
// old retained list, so that a second rollback returns.
RuntimeManifest rollbackManifest(const KivControlHelper& helper, const RuntimeManifest& active,
                                 const std::vector<GenerationRecord>& retained) {
    const GenerationRecord target = verifyGeneration(helper, retained.front());
    std::vector<GenerationRecord> keeping{currentGenerationRecord(active)};
    keeping.insert(keeping.end(), retained.begin() + 1, retained.end());
    return makeManifest(helper, target, active.workDirectory, std::nullopt, keeping);
}

// Replaces the running server by the candidate's and proves it; any failure is the switch's. The
// manifest's room goes with it, so that a restore after a failure has that block too.
void switchTo(KivControlHelper& helper, const RuntimeManifest& candidate, const std::optional<MaintenanceLease>& lease,
              ReservedDurableFile manifestRoom) {
    unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    activateGeneration(helper, candidate, lease, [&] { saveManifest(candidate, manifestRoom); });
}

}  // namespace

void rollback(KivControlHelper& helper) {
    const RuntimeManifest active = requireInstalledManifest(helper);
    const std::vector<GenerationRecord> retained = rollbackCandidates(active, helper.paths().generations());
    if (retained.empty()) throw HelperError("No retained server generation is available.");
    requireVideoUploadDowngradeSafe(helper, retained.front().version);

    const RuntimeManifest candidate = rollbackManifest(helper, active, retained);
    const RuntimeTransaction transaction{.previous = active,
                                         .candidate = candidate,
                                         .phase = std::string(transaction_phase::rollback),
                                         .startedAt = timestamps::iso8601UTC(helper.clock().now())};
    // The switch's records are written once the server has committed the operation, drained and
    // been booted out: the record of the switch and the candidate's manifest have their room taken
    // now, as the receipt's is before the commit, and the rest (the launch agent, the service
    // manager's record of the job) is asked for.
    requireRoomForLifecycleChange(helper, "the rollback", kRoomToCommitAnOperation);
    ReservedDurableFile switchingRoom =
        reserveRoom(helper, "the rollback", [&] { return reserveTransaction(helper, transaction); });
    ReservedDurableFile manifestRoom =
        reserveRoom(helper, "the rollback", [&] { return reserveManifest(helper, candidate); });
    const auto lease = acquireMaintenanceLeaseIfNeeded(helper, std::nullopt, "server_rollback",
                                                       authorizedSuccessors(candidate, active));
    saveTransaction(transaction, switchingRoom);
    crashPointReached(helper, "rollback");

    try {
        switchTo(helper, candidate, lease, std::move(manifestRoom));
    } catch (const std::exception& error) {
        const std::string originalError = error.what();
        // A restore that throws ends the command with its own error and leaves the record for repair.
        const std::string restored = restoreOrSayWhereTheServerStands(helper, transaction).sentence;
        throw HelperError(failedChangeMessage("Rollback", restored, originalError));
    }
    clearTransaction(helper);
    crashPointReached(helper, "transaction-cleared");
    helper.replyWithStatus("Rolled back to server " + candidate.version + " and verified it");
}
