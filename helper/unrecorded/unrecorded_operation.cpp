// Ending an operation whose receipt was never saved, or saving it after all, while the credential
// is in hand: released at once, through a successor, or saved into its reserved room again.

#include "unrecorded/unrecorded_operation.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "records/maintenance_lease.h"
#include "server_answers/drain_wait.h"
#include "lease/credentialed_calls.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"

namespace {

constexpr double kRetryPollSeconds = 0.25;

// Tries `step` until it holds or the helper's clock passes the bound, counted from now (a waiting
// window, which a test home may shorten).
bool keepTrying(const KivControlHelper& helper, const std::function<bool()>& step) {
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + helper.windowSeconds(kUnrecordedOperationSeconds);
    for (;;) {
        if (step()) return true;
        if (clock.uptime() >= deadline) return false;
        clock.sleep(kRetryPollSeconds);
    }
}

// The operation as the new boot that carries it adopted it; nothing while no such boot answers, or
// while it cannot record the adoption. Its receipt is saved where the disk takes it, so that a run
// stopped before the release still leaves the key on this computer.
std::optional<MaintenanceLease> adoptedBySuccessor(KivControlHelper& helper, const MaintenanceLease& lease) {
    const auto status = maintenanceStatus(helper, lease);
    if (!status || !hasLifecycleContract(*status) || !maintenanceOperationMatches(*status, lease) ||
        status->value("bootId", lease.bootId) == lease.bootId) {
        return std::nullopt;
    }
    try {
        const MaintenanceLease adopted = requestAdoption(helper, lease, *status);
        try {
            saveMaintenanceLease(helper, adopted);
        } catch (const std::exception&) {
            // The release that follows needs no receipt on disk.
        }
        return adopted;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool restartCanEnd(const MaintenanceLease& lease) {
    const auto& authorized = lease.authorizedSuccessorGenerations;
    return std::find(authorized.begin(), authorized.end(), lease.generationId) != authorized.end();
}

bool endThroughASuccessor(KivControlHelper& helper, const MaintenanceLease& lease) {
    try {
        const MaintenanceLease drained = waitForRestartProof(helper, lease);
        helper.progress("The receipt of the operation could not be saved; restarting the server to reopen it…");
        kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: ");
        std::optional<MaintenanceLease> adopted;
        return keepTrying(helper, [&] {
            if (!adopted) adopted = adoptedBySuccessor(helper, drained);
            return adopted && releaseMaintenanceLease(helper, *adopted);
        });
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

UnrecordedOutcome settleUnrecordedOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                            ReservedDurableFile& room) {
    if (lease.scope != "cross_boot") {
        const bool released = keepTrying(helper, [&] { return releaseMaintenanceLease(helper, lease); });
        return released ? UnrecordedOutcome::ended : UnrecordedOutcome::neither;
    }
    if (restartCanEnd(lease)) {
        return endThroughASuccessor(helper, lease) ? UnrecordedOutcome::ended : UnrecordedOutcome::neither;
    }
    const bool saved = keepTrying(helper, [&] {
        try {
            saveMaintenanceLease(helper, lease, room);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    return saved ? UnrecordedOutcome::saved : UnrecordedOutcome::neither;
}
