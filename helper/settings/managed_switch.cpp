// The managed server's settings transaction, from the record to the verified restart.

#include "settings/managed_switch.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "gate/health_gate.h"
#include "space/lifecycle_room.h"
#include "launch/launch_agents.h"
#include "verbs/failed_change.h"
#include "lease_opening/maintenance_lease_client.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "verbs/switch_recovery.h"
#include "state/test_crash_points.h"
#include "settings/environment_change.h"
#include "text/timestamps.h"

namespace {

// What the user reads the switch as, in "There is no room to record the meeting preview change, …":
// named from the setting's label, since the Repair refusal's subject may carry its own article.
std::string changeNamed(const ManagedSwitch& change) { return "the " + lowercaseLabel(change.label) + " change"; }

// Drains a server meant to run and marks the switch begun. Until the switching record is saved
// nothing but the record has changed, so a failure removes it and passes on unchanged; a lease
// already granted is left to reconcile.
std::optional<MaintenanceLease> beginSwitch(KivControlHelper& helper, const ManagedSwitch& change,
                                            RuntimeTransaction& transaction, const OwnershipSnapshot& snapshot,
                                            bool meantToRun) {
    try {
        if (snapshot.launchAgentKind != LaunchAgentKind::kivControl && !snapshot.allListenerPIDs().empty()) {
            throw HelperError(change.label + " change refused because Kiv Control does not own the active LaunchAgent.");
        }
        // The switching record is written once the server has committed the operation: its room is
        // taken now, as the receipt's is before the commit.
        transaction.phase = change.switchingPhase;
        ReservedDurableFile switchingRoom =
            reserveRoom(helper, changeNamed(change), [&] { return reserveTransaction(helper, transaction); });
        std::optional<MaintenanceLease> lease;
        if (meantToRun) {
            lease = acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart",
                                                    authorizedSuccessors(transaction.candidate, transaction.previous));
        }
        saveTransaction(transaction, switchingRoom);
        return lease;
    } catch (const std::exception&) {
        clearTransaction(helper);
        throw;
    }
}

std::optional<std::string> switchAndProve(KivControlHelper& helper, const ManagedSwitch& change,
                                          const RuntimeManifest& candidate, const OwnershipSnapshot& snapshot,
                                          const std::optional<MaintenanceLease>& lease, bool meantToRun) {
    if (snapshot.serviceLoaded) unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    saveManifest(helper, candidate);
    crashPointReached(helper, "manifest-saved");
    writeLaunchAgent(helper, candidate);
    crashPointReached(helper, "launch-agent-written");
    if (!meantToRun) return std::nullopt;
    loadService(helper, false);
    crashPointReached(helper, "service-loaded");
    const auto adopted = waitForManagedHealth(helper, lifecycleGate(candidate, lease));
    crashPointReached(helper, "gate-passed");
    auto effectiveTier = change.verify();
    requireMaintenanceRelease(helper, adopted);
    crashPointReached(helper, "lease-released");
    return effectiveTier;
}

}  // namespace

ManagedSwitchOutcome runManagedSwitch(KivControlHelper& helper, const RuntimeManifest& current,
                                      const ManagedSwitch& change) {
    if (loadTransaction(helper)) {
        throw HelperError("A previous runtime change needs Repair before " + change.repairSubject + " can change.");
    }
    RuntimeTransaction transaction{current, change.candidate(), launchAgentPlistBytes(helper),
                                   std::string(change.stagedPhase), timestamps::iso8601UTC(helper.clock().now())};
    // The switch's records are written once the server is drained and booted out.
    requireRoomForLifecycleChange(helper, changeNamed(change), kRoomToCommitAnOperation);
    saveTransaction(helper, transaction);
    crashPointReached(helper, change.stagedPhase);

    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    const bool meantToRun = current.desiredState != "stopped";
    const auto lease = beginSwitch(helper, change, transaction, snapshot, meantToRun);
    crashPointReached(helper, change.switchingPhase);

    ManagedSwitchOutcome outcome{.serverRestarted = meantToRun};
    try {
        outcome.effectiveTier = switchAndProve(helper, change, transaction.candidate, snapshot, lease, meantToRun);
    } catch (const std::exception& failure) {
        const std::string restored = restoreOrSayWhereTheServerStands(helper, transaction).sentence;
        throw HelperError(failedChangeMessage(change.label + " change", restored, failure.what()));
    }
    clearTransaction(helper);
    crashPointReached(helper, "transaction-cleared");
    return outcome;
}
