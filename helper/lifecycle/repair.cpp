// Repair: a left transaction decides everything; otherwise rebuild the managed runtime from the
// active manifest, which repair never changes.

#include "lifecycle/repair.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/service_manager.h"
#include "generations/generation_verification.h"
#include "launch/launch_agents.h"
#include "lifecycle/lost_server_agent.h"
#include "server_answers/drain_wait.h"
#include "space/lifecycle_room.h"
#include "lease_opening/maintenance_lease_client.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "launch/stable_helper.h"
#include "state/state_files.h"
#include "verbs/switch_recovery.h"

namespace {

// A settings change runs the same generation before and after, so a healthy server proves nothing
// about the setting: such a change is always undone, never committed unverified.
bool changesSettingsOnly(const RuntimeTransaction& transaction) {
    return transaction.phase.starts_with("provider_env_") || transaction.phase.starts_with("workdir_");
}

// Loading the agents writes the login step's startup entry back where it was missing or ran a
// program that is gone (on Linux): the reply says what was restored, and what still keeps the
// server from starting at the next login. An entry the user turned off is their choice and goes
// unmentioned.
class LoginStepNote {
public:
    explicit LoginStepNote(const KivControlHelper& helper)
        : helper_(helper), before_(agentsLoadProblemAtNextLogin(helper.home())) {}

    std::string appendedTo(const std::string& message) const {
        using Kind = LoginLoadProblem::Kind;
        const auto after = agentsLoadProblemAtNextLogin(helper_.home());
        if (!after) {
            if (before_ && before_->kind == Kind::missing) {
                return message + "; the startup entry that starts the server at login was restored";
            }
            if (before_ && before_->kind == Kind::programMissing) {
                return message + "; the startup entry that starts the server at login runs this computer's kiv-launchd again";
            }
            return message;
        }
        if (after->kind == Kind::notAnEntry) {
            return message + "; the server will not start at the next login until " +
                   helper_.redactPath(after->entry.string()) + " is removed and Repair runs again";
        }
        if (after->kind == Kind::turnedOff) return message;
        return message + "; the server will not start at the next login: its startup entry could not be written back";
    }

private:
    const KivControlHelper& helper_;
    std::optional<LoginLoadProblem> before_;
};

// An update's candidate wins when it already serves; otherwise the previous runtime comes back.
void settleTransaction(KivControlHelper& helper, const RuntimeTransaction& transaction, const LoginStepNote& loginStep) {
    helper.progress("Recovering an interrupted update…");
    const auto committed =
        changesSettingsOnly(transaction) ? std::nullopt : commitHealthyCandidateIfPresent(helper, transaction);
    helper.replyWithStatus(loginStep.appendedTo(committed ? *committed : restoreAfterFailedSwitch(helper, transaction)));
}

// A stop's receipt is left on disk: it is what keeps the server stopped until the next start. An
// agent file that no longer reads is written again, so that the next start has one to load.
void keepStopped(KivControlHelper& helper, const RuntimeManifest& manifest, const OwnershipSnapshot& snapshot,
                 const LoginStepNote& loginStep) {
    keepServerStopped(helper, snapshot);
    if (serverAgentFileUnreadable(helper)) writeLaunchAgent(helper, manifest);
    helper.replyWithStatus(loginStep.appendedTo("Recovery controller repaired; Kiv remains stopped by user choice"));
}

void reloadAndVerify(KivControlHelper& helper, const RuntimeManifest& manifest, const OwnershipSnapshot& snapshot,
                     const LoginStepNote& loginStep) {
    // Held until the service manager loads the reloaded server.
    std::optional<ReservedDurableFile> successorsRoom = reserveRoomForARestart(helper, "the repair");
    const auto lease =
        acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart", authorizedSuccessors(manifest, std::nullopt));
    if (snapshot.serviceLoaded) unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    writeLaunchAgent(helper, manifest);
    successorsRoom.reset();
    loadService(helper, false);
    proveAndReopen(helper, manifest, lease);
    helper.replyWithStatus(loginStep.appendedTo("Managed runtime repaired and verified"));
}

}  // namespace

void repair(KivControlHelper& helper) {
    helper.progress("Inspecting managed runtime…");
    const LoginStepNote loginStep(helper);
    if (const auto transaction = loadTransaction(helper)) {
        settleTransaction(helper, *transaction, loginStep);
        return;
    }
    const auto manifest = loadManifest(helper);
    if (!manifest) throw HelperError("No managed installation exists to repair.");
    verifyGeneration(helper, currentGenerationRecord(*manifest));
    const OwnershipSnapshot snapshot = ownershipSnapshotForRepair(helper);
    assertAdoptableOwnership(snapshot, kOwnershipForRepair);
    // Whatever else is wrong, the job that reconciles every minute must be back in place.
    installStableHelper(helper);
    installRecoveryLaunchAgent(helper);
    if (manifest->desiredState == "stopped") {
        keepStopped(helper, *manifest, snapshot, loginStep);
        return;
    }
    try {
        reloadAndVerify(helper, *manifest, snapshot, loginStep);
    } catch (const DrainTimedOut& timedOut) {
        // Choosing Repair again would only wait on the same work; the minute's check resumes the
        // operation and ends it once the work is done.
        if (!timedOut.onWorkUnderWay) throw;
        throw HelperError(timedOut.saying("The Kiv server stays closed until that work finishes; Kiv Control's "
                                          "check every minute then finishes the repair, so wait for the work "
                                          "rather than choosing Repair again."));
    }
}
