// Ending an operation whose receipt was never saved, or saving it after all, while the credential
// is in hand: released at once, through a successor, or saved into its reserved room again.

#include "unrecorded/unrecorded_operation.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "records/maintenance_lease.h"
#include "server_answers/drain_wait.h"
#include "lease_calls/credentialed_calls.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "unrecorded/detached_step.h"

namespace {

constexpr double kRetryPollSeconds = 0.25;
// A status request without a deadline of its own: the drain wait's polls.
constexpr double kStatusSeconds = defaultRequestSeconds;
// A save writes one small file of the home, which takes moments; a try is begun only while this much
// is left of the bound, and one that a stalling home holds up is waited for only until the bound.
constexpr double kSaveSeconds = 2;

// The end of the retry on the helper's clock, counted from the commit: a step is begun only while
// the longest it may take still ends before it.
struct RetryBound {
    const Clock& clock;
    double deadline;

    double left() const { return deadline - clock.uptime(); }
    bool fits(double stepSeconds) const { return stepSeconds < left(); }

    // Tries `step` (which takes at most `stepSeconds`) until it holds; false once another try would
    // no longer end within the bound.
    bool keepTrying(double stepSeconds, const std::function<bool()>& step) const {
        for (;;) {
            if (!fits(stepSeconds)) return false;
            if (step()) return true;
            clock.sleep(std::clamp(left(), 0.0, kRetryPollSeconds));
        }
    }
};

bool restartTheServer(KivControlHelper& helper) {
    try {
        kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: ");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The operation as the new boot that carries it adopted it; nothing while no such boot answers
// within the bound, or while it cannot record the adoption. Its receipt is saved where the disk
// takes it, so that a run stopped before the release still leaves the key on this computer.
std::optional<MaintenanceLease> adoptedBySuccessor(KivControlHelper& helper, const MaintenanceLease& lease,
                                                   const RetryBound& bound) {
    const auto status = maintenanceStatus(helper, lease, bound.deadline);
    if (!status || !hasLifecycleContract(*status) || !maintenanceOperationMatches(*status, lease) ||
        status->value("bootId", lease.bootId) == lease.bootId || !bound.fits(kAdoptionSeconds)) {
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

bool endThroughASuccessor(KivControlHelper& helper, const MaintenanceLease& lease, const RetryBound& bound) {
    // The drain's last poll may end one status request past the time it is given.
    const double proofSeconds = std::min(kRestartProofSeconds, bound.left() - kStatusSeconds);
    if (proofSeconds <= 0) return false;
    MaintenanceLease drained;
    try {
        drained = waitForRestartProof(helper, lease, proofSeconds);
    } catch (const std::exception&) {
        return false;
    }
    helper.progress("The receipt of the operation could not be saved; restarting the server to reopen it…");
    if (!bound.keepTrying(kLaunchctlTimeoutSeconds, [&] { return restartTheServer(helper); })) return false;
    std::optional<MaintenanceLease> adopted;
    // The status asked of the new boot ends by the deadline; the adoption is asked only in time.
    const bool adoptedInTime = bound.keepTrying(kAdoptionSeconds, [&] {
        adopted = adoptedBySuccessor(helper, drained, bound);
        return adopted.has_value();
    });
    if (!adoptedInTime) return false;
    return bound.keepTrying(kReleaseSeconds, [&] { return releaseMaintenanceLease(helper, *adopted); });
}

// Tries the receipt's save until it holds, each try on a step of its own: one still under way at the
// bound (the home stalls) is left to end by itself, and no other begins beside it.
bool saveWithinTheBound(const std::function<bool()>& save, const RetryBound& bound) {
    bool saved = false;
    const bool ended = bound.keepTrying(kSaveSeconds, [&] {
        const std::optional<bool> attempt = DetachedStep(save).awaitUntil(bound.clock, bound.deadline);
        saved = attempt.value_or(false);
        return saved || !attempt;
    });
    return ended && saved;
}

RetryBound boundFromTheCommit(const KivControlHelper& helper, double committedAt) {
    return RetryBound{helper.clock(), committedAt + helper.windowSeconds(kUnrecordedOperationSeconds)};
}

}  // namespace

std::optional<bool> firstSaveWithinTheBound(const KivControlHelper& helper, const ReceiptSave& save,
                                            double committedAt) {
    const RetryBound bound = boundFromTheCommit(helper, committedAt);
    return DetachedStep(save).awaitUntil(bound.clock, bound.deadline);
}

UnrecordedOutcome settleUnrecordedOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                            const ReceiptSave& save, double committedAt) {
    const RetryBound bound = boundFromTheCommit(helper, committedAt);
    if (lease.scope != "cross_boot") {
        const bool released = bound.keepTrying(kReleaseSeconds, [&] { return releaseMaintenanceLease(helper, lease); });
        return released ? UnrecordedOutcome::ended : UnrecordedOutcome::neither;
    }
    if (restartCanEnd(lease)) {
        return endThroughASuccessor(helper, lease, bound) ? UnrecordedOutcome::ended : UnrecordedOutcome::neither;
    }
    return saveWithinTheBound(save, bound) ? UnrecordedOutcome::saved : UnrecordedOutcome::neither;
}
