// The wait between committing a drain lease and touching the server's process: poll the
// credentialed maintenance status until the server proves a safe restart for exactly this
// operation, and tell the user every few seconds what still blocks it.

#include "server_answers/drain_wait.h"

#include <cmath>

#include "frame/give_way.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "text/timestamps.h"

namespace {

using TimePoint = std::chrono::system_clock::time_point;

constexpr double kPollIntervalSeconds = 0.5;
// A minimum gap rather than an exact period: it is tested once per poll, so a progress line
// appears with the first poll that finishes 3 seconds or more after the last line.
constexpr double kProgressIntervalSeconds = 3;

// The proof's confirmations, each with the words of its blocker when missing.
constexpr std::pair<const char*, const char*> kProofConfirmations[] = {
    {"leaseMatches", "lease"},
    {"operationMatches", "operation id"},
    {"nonceMatches", "nonce"},
    {"sourceIdentityMatches", "source identity"},
};

// An absent string is an empty optional, which equals no string at all, so a missing member fails
// the comparison even when the expected text is empty.
bool stringEquals(const nlohmann::json* object, const char* key, const std::string& expected) {
    return stringMember(object, key) == expected;
}

// The lenient count of a work or upload counter: an absent or non-integer value counts as 0.
std::int64_t count(const nlohmann::json* object, const char* key) {
    return integerValuedMember(object, key).value_or(0);
}

// Counts of 2 and 1 give "video upload (receiving=2, finalizing=1)". With neither count above zero
// the plain words remain, because the caller has already seen `blocksRestart` and must still name
// a blocker.
std::string videoUploadBlocker(const nlohmann::json* uploads) {
    std::vector<std::string> parts;
    if (auto receiving = count(uploads, "receiving"); receiving > 0) parts.push_back("receiving=" + std::to_string(receiving));
    if (auto finalizing = count(uploads, "finalizing"); finalizing > 0) {
        parts.push_back("finalizing=" + std::to_string(finalizing));
    }
    if (parts.empty()) return "video upload";
    std::string text = "video upload (" + parts.front();
    for (size_t index = 1; index < parts.size(); ++index) text += ", " + parts[index];
    return text + ")";
}

// Collects each mismatch instead of stopping at the first, and a confirmation that is absent
// counts as a mismatch. The proof's own "valid" flag adds no words here, so a proof that fails on
// that flag alone leaves the list without a proof entry.
void appendProofBlockers(std::vector<std::string>& blockers, const nlohmann::json* proof,
                         const MaintenanceLease& operation) {
    for (const auto& [key, words] : kProofConfirmations) {
        if (boolMember(proof, key) != true) blockers.push_back(std::string("proof ") + words + " mismatch");
    }
    if (!stringEquals(proof, "serverInstanceId", operation.serverInstanceId)) blockers.push_back("server instance changed");
    if (!stringEquals(proof, "bootId", operation.bootId)) blockers.push_back("server rebooted");
    if (!stringEquals(proof, "generationId", operation.generationId)) blockers.push_back("generation changed");
}

// Whole seconds of uptime from `now` to `deadline`, rounded up; 0 once the deadline has passed.
long long secondsLeft(double deadline, double now) {
    const double left = deadline - now;
    // Rounding up shows 87.2 seconds as 88 and keeps the last fraction of a second at 1. The guard
    // matters because a status request can end after the deadline, which would otherwise give a
    // negative number.
    return left <= 0 ? 0 : static_cast<long long>(std::ceil(left));
}

// Compares the identity at the top level of the status, while the proof checks compare the copy
// inside `restartProof`. An incomplete identity makes `maintenanceIdentity` throw; catching that
// here lets the wait report it with the same message as a changed server.
bool holdsReceiptIdentity(const nlohmann::json& status, const MaintenanceLease& lease) {
    try {
        const MaintenanceIdentity identity = maintenanceIdentity(status);
        return identity.serverInstanceId == lease.serverInstanceId && identity.bootId == lease.bootId &&
               identity.generationId == lease.generationId;
    } catch (const HelperError&) {
        return false;
    }
}

std::string drainTimedOutSaying(const std::string& label, const std::string& consequence) {
    return "Timed out draining " + label + ". " + consequence;
}

}  // namespace

// Each condition must be stated by the server: a missing member refuses the restart just as a
// false one does. `restartBlockers` only words the causes and takes no part in this decision.
bool restartProofMatches(const nlohmann::json& status, const MaintenanceLease& operation, TimePoint now) {
    if (boolMember(&status, "safeToRestart") != true) return false;
    const nlohmann::json* lifecycle = objectMember(&status, "lifecycle");
    const nlohmann::json* proof = objectMember(lifecycle, "restartProof");
    if (!proof) return false;
    if (boolMember(proof, "valid") != true) return false;
    for (const auto& [key, words] : kProofConfirmations) {
        if (boolMember(proof, key) != true) return false;
    }
    // The flags above are the server's own verdict; these comparisons hold the proof's identifiers
    // against the receipt, so a proof made for another server instance, boot or generation is
    // refused whatever its flags say.
    if (!stringEquals(proof, "serverInstanceId", operation.serverInstanceId) ||
        !stringEquals(proof, "bootId", operation.bootId) || !stringEquals(proof, "generationId", operation.generationId)) {
        return false;
    }
    if (!stringEquals(lifecycle, "state", "draining")) return false;
    // An absent or non-integer total is an empty optional and therefore differs from 0, so an
    // unknown amount of work refuses the restart. This is deliberately unlike `count`, which reads
    // absence as 0 and serves only the wording.
    if (integerValuedMember(lifecycle, "activeTotal") != 0) return false;
    // Only a same-boot receipt that carries an expiry is held to the clock, and one expiring
    // exactly at `now` has already expired. Both sides are seconds since 2001, so neither may be
    // swapped for a Unix time.
    if (operation.scope == "same_boot" && operation.expiresAt) {
        return *operation.expiresAt > timestamps::secondsSince2001(now);
    }
    return true;
}

std::vector<std::string> restartBlockers(const nlohmann::json& status, const MaintenanceLease& operation) {
    std::vector<std::string> blockers;
    const nlohmann::json* lifecycle = objectMember(&status, "lifecycle");

    if (const nlohmann::json* activeByKind = objectMember(lifecycle, "activeByKind")) {
        // Object keys iterate in ascending order.
        for (const auto& [kind, value] : activeByKind->items()) {
            // Zero and non-integer counts are left out: {"b": 2, "a": 1, "c": 0} yields "a=1" and
            // then "b=2".
            if (auto running = integerValue(value); running && *running > 0) {
                blockers.push_back(kind + "=" + std::to_string(*running));
            }
        }
    }
    // Upload counts alone do not make a blocker; the server has to say that they block the
    // restart.
    if (const nlohmann::json* uploads = objectMember(&status, "videoUploads");
        uploads && boolMember(uploads, "blocksRestart") == true) {
        blockers.push_back(videoUploadBlocker(uploads));
    }
    if (boolMember(&status, "shuttingDown") == true) blockers.push_back("server shutting down");
    if (const nlohmann::json* gate = objectMember(lifecycle, "blockedGate")) {
        blockers.push_back("gate blocked: " + stringMember(gate, "reason").value_or("unknown"));
    }
    if (const nlohmann::json* proof = objectMember(lifecycle, "restartProof")) {
        appendProofBlockers(blockers, proof, operation);
    }
    if (auto state = stringMember(lifecycle, "state"); state && *state != "draining") {
        blockers.push_back("lifecycle state is " + *state);
    }
    // The one entry that blocks nothing. It shares the list so that the user sees it, but
    // `drainWaitsOnWorkUnderWay` does not count it as work.
    if (auto stale = integerValuedMember(&status, "staleTranscriptionSessions"); stale && *stale > 0) {
        blockers.push_back("(" + std::to_string(*stale) + " stale session(s), not blocking)");
    }
    return blockers;
}

// The list can be empty while the proof still fails, for example when only `safeToRestart` is
// false, so the label needs words for that case too.
std::string drainLabel(const std::vector<std::string>& blockers) {
    if (blockers.empty()) return "restart proof (no cause reported)";
    std::string label = blockers.front();
    for (size_t index = 1; index < blockers.size(); ++index) label += ", " + blockers[index];
    return label;
}

// The base class is initialised first and reads the parameter `label` before the member
// initialiser moves it away. The message therefore has to be built in the base initialiser.
DrainTimedOut::DrainTimedOut(std::string label, bool onWorkUnderWay)
    : HelperError(drainTimedOutSaying(label, "The committed operation remains closed and persisted for Repair.")),
      label(std::move(label)),
      onWorkUnderWay(onWorkUnderWay) {}

std::string DrainTimedOut::saying(const std::string& consequence) const { return drainTimedOutSaying(label, consequence); }

// Tests the same work, upload and gate conditions that `restartBlockers` words, and leaves out
// shutdown, proof mismatches, lifecycle state and stale sessions. A new kind of blocking work has
// to be added in both places.
bool drainWaitsOnWorkUnderWay(const nlohmann::json& status) {
    const nlohmann::json* lifecycle = objectMember(&status, "lifecycle");
    if (const nlohmann::json* activeByKind = objectMember(lifecycle, "activeByKind")) {
        for (const auto& [kind, value] : activeByKind->items()) {
            if (auto running = integerValue(value); running && *running > 0) return true;
        }
    }
    const nlohmann::json* uploads = objectMember(&status, "videoUploads");
    return (uploads && boolMember(uploads, "blocksRestart") == true) || objectMember(lifecycle, "blockedGate");
}

// Each pass checks the deadline, fetches a status, confirms that it still belongs to this
// operation and server, and then tests the proof. Only an unproved pass goes on to report, give
// way and sleep. The receipt is never altered, so the caller can go on using its credential.
MaintenanceLease waitForRestartProof(KivControlHelper& helper, const MaintenanceLease& lease, double timeout) {
    const Clock& clock = helper.clock();
    helper.progress("Draining active work safely…");
    // The wait is measured on the monotonic clock, so a wall clock set back does not stretch it;
    // the wall clock only judges a same-boot receipt's expiry, which is a wall time.
    const double start = clock.uptime();
    const double deadline = start + helper.windowSeconds(timeout);
    // Starting at `start` makes the first unproved poll report at once instead of after 3 seconds.
    double nextProgress = start;
    // Stands in the time-out message only when the deadline passes before any poll has been made,
    // as with a window of zero.
    std::string label = "unknown active work";
    bool onWorkUnderWay = false;

    for (;;) {
        // The label is refreshed only with a progress line, whereas `onWorkUnderWay` is refreshed
        // by each unproved poll, so the two can describe statuses a few seconds apart.
        if (clock.uptime() >= deadline) throw DrainTimedOut(label, onWorkUnderWay);
        // The drain's deadline is not handed to the request, so a poll begun in time is not cut
        // short by it.
        const auto status = maintenanceStatus(helper, lease);
        // A single missing or foreign answer ends the wait; there is no retry. The empty status
        // must be tested first because the other two checks dereference it.
        if (!status || !hasLifecycleContract(*status) || !maintenanceOperationMatches(*status, lease)) {
            throw HelperError(
                "Credentialed maintenance status disappeared. Repair can resume from the persisted operation receipt.");
        }
        // Without this check a server whose boot or generation differs from the receipt's would be
        // polled until the deadline, since its proof could not match.
        if (!holdsReceiptIdentity(*status, lease)) {
            throw HelperError("The source server identity changed before the maintenance drain was committed.");
        }
        if (restartProofMatches(*status, lease, clock.now())) return lease;
        onWorkUnderWay = drainWaitsOnWorkUnderWay(*status);
        if (const double now = clock.uptime(); now >= nextProgress) {
            label = drainLabel(restartBlockers(*status, lease));
            helper.progress("Draining: " + label + " · " + std::to_string(secondsLeft(deadline, now)) +
                            "s remaining…");
            // Counted from this report and not from a fixed schedule, so a slow request does not
            // cause a burst of lines: after a report at 10.2 the next is due from 13.2.
            nextProgress = now + kProgressIntervalSeconds;
        }
        // The minute's check waits only while no command asks for the lock it holds.
        giveWayIfAsked(helper, kOperationStaysClosedForTheCommand);
        clock.sleep(kPollIntervalSeconds);
    }
}
