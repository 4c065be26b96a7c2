// The meeting sync rows keep a waiting row's chunk count with no percent and stay bounded; the
// reasons that hold a maintenance drain open are read from the health payload, a failing proof
// names its field, and the drain label says when no cause was reported.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/maintenance_lease.h"
#include "server_answers/drain_wait.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "status/meeting_status.h"

using nlohmann::json;

namespace {

// Matches a whole entry, for blockers whose exact text is part of the check, such as
// "recording_chunk=2".
bool restartBlockerListHas(const std::vector<std::string>& blockers, const std::string& text) {
    return std::find(blockers.begin(), blockers.end(), text) != blockers.end();
}

// Matches part of an entry, so a check can look for the upload's name and its count separately
// within one longer text.
bool restartBlockerListMentions(const std::vector<std::string>& blockers, const std::string& text) {
    return std::any_of(blockers.begin(), blockers.end(),
                       [&](const std::string& blocker) { return blocker.find(text) != std::string::npos; });
}

// The boot and generation are the same as the source pair, and the server, boot and generation ids
// are repeated in restartBlockerMatchingProof. Change them in both places: the healthy payload
// check needs lease and proof to agree.
MaintenanceLease restartBlockerLease() {
    MaintenanceLease lease;
    lease.id = "lease-1";
    lease.operationId = "op-1";
    lease.nonce = "n";
    lease.nonceSha256 = "sha";
    lease.operationKind = "server_update";
    lease.scope = "cross_boot";
    lease.postcondition = "authorized_successor_adopted";
    lease.serverInstanceId = "srv";
    lease.sourceBootId = "boot";
    lease.sourceGenerationId = "gen";
    lease.bootId = "boot";
    lease.generationId = "gen";
    return lease;
}

// A proof in which each flag is true and the ids equal those of restartBlockerLease. A check that
// needs a failing proof copies it and flips single flags.
json restartBlockerMatchingProof() {
    return {{"valid", true},           {"leaseMatches", true},         {"operationMatches", true},
            {"nonceMatches", true},    {"sourceIdentityMatches", true}, {"serverInstanceId", "srv"},
            {"bootId", "boot"},        {"generationId", "gen"}};
}

// Both parts are taken by value and moved into the result, so a caller can hand over a temporary
// or keep using its own named proof.
json restartBlockerDrainingLifecycle(json activeByKind, json proof) {
    return {{"state", "draining"}, {"activeByKind", std::move(activeByKind)}, {"restartProof", std::move(proof)}};
}

}  // namespace

void meetingSyncBoundAndRestartBlockerChecks(SelfTestRun& run) {
    // The shared fixture rows; the waiting row is the second one, index 1.
    const json syncRows = selfTestMeetingSyncRows();
    {
        const std::string message = "a waiting row has no percent and keeps its chunk count";
        run.expect(
            [&] {
                // Size, type and key are tested before indexing, because operator[] on a const
                // json does not check them. percent must be present and null, so leaving the key
                // out would fail as well.
                return syncRows.is_array() && syncRows.size() > 1 && syncRows[1].is_object() &&
                       syncRows[1].contains("percent") && syncRows[1]["percent"].is_null() &&
                       textEntryIs(syncRows[1], "phase", "pending") && numberEntryIs(syncRows[1], "chunkFiles", 216);
            },
            message);
    }
    {
        const std::string message = "sync rows are bounded";
        run.expect(
            [&] {
                // The parentheses build an array of 30 copies of one row, of which 12 must remain.
                // All copies share the id "m", so the result also shows that rows with equal ids
                // are not folded into one.
                const json rows = meetingSyncRows(json::array_t(30, json{{"meetingId", "m"}}));
                return rows.is_array() && rows.size() == 12;
            },
            message);
    }

    const MaintenanceLease lease = restartBlockerLease();
    // No kind of work is active and the proof matches the lease, so the upload with one file being
    // received is the only thing here that can give a blocker.
    const json uploadPayload = {
        {"shuttingDown", false},
        {"videoUploads", {{"blocksRestart", true}, {"receiving", 1}, {"finalizing", 0}}},
        {"lifecycle", restartBlockerDrainingLifecycle(json::object(), restartBlockerMatchingProof())}};
    // Computed once and read by the three checks that follow: that there is a blocker, what it
    // names and what it counts.
    const std::vector<std::string> uploadBlockers = restartBlockers(uploadPayload, lease);
    {
        const std::string message = "a stuck video upload is reported as a blocker";
        run.expect([&] { return !uploadBlockers.empty(); }, message);
    }
    {
        const std::string message = "the blocker names the video upload";
        run.expect([&] { return restartBlockerListMentions(uploadBlockers, "video upload"); }, message);
    }
    {
        const std::string message = "the blocker carries the receiving count";
        run.expect([&] { return restartBlockerListMentions(uploadBlockers, "receiving=1"); }, message);
    }

    // This payload has only a lifecycle, so it also shows that the upload and shutdown keys may be
    // absent. Each active kind becomes its own entry of kind and count, so recording_chunk with 2
    // gives "recording_chunk=2".
    const json workPayload = {
        {"lifecycle", restartBlockerDrainingLifecycle({{"recording_session", 1}, {"recording_chunk", 2}},
                                                      restartBlockerMatchingProof())}};
    const std::vector<std::string> workBlockers = restartBlockers(workPayload, lease);
    {
        const std::string message = "named work is still reported";
        run.expect([&] { return restartBlockerListHas(workBlockers, "recording_session=1"); }, message);
    }
    {
        const std::string message = "every active kind is reported";
        run.expect([&] { return restartBlockerListHas(workBlockers, "recording_chunk=2"); }, message);
    }
    {
        const std::string message = "a failing proof names the field that failed";
        // Starts from the matching proof and turns off valid together with one named flag, so the
        // nonce is the only field that can be blamed.
        json proof = restartBlockerMatchingProof();
        proof["valid"] = false;
        proof["nonceMatches"] = false;
        const json payload = {{"lifecycle", restartBlockerDrainingLifecycle(json::object(), proof)}};
        run.expect([&] { return restartBlockerListHas(restartBlockers(payload, lease), "proof nonce mismatch"); },
                   message);
    }
    {
        const std::string message = "a healthy payload reports no blockers";
        // The counterpart of the payloads above: uploads do not block, nothing is active and the
        // proof matches. The state is still "draining", so draining alone must not count as a
        // blocker.
        const json payload = {
            {"shuttingDown", false},
            {"videoUploads", {{"blocksRestart", false}}},
            {"lifecycle", restartBlockerDrainingLifecycle(json::object(), restartBlockerMatchingProof())}};
        run.expect([&] { return restartBlockers(payload, lease).empty(); }, message);
    }
    {
        const std::string message = "an empty blocker set says no cause was reported";
        // The empty braces pass an empty list, which must still give a readable label.
        run.expect([&] { return drainLabel({}) == "restart proof (no cause reported)"; }, message);
    }
    {
        const std::string message = "the empty label is never the old opaque string";
        run.expect([&] { return drainLabel({}) != "restart proof"; }, message);
    }
    {
        const std::string message = "a single blocker is the label";
        // A single entry is returned as it stands, with no separator or added words.
        run.expect([&] { return drainLabel({"video upload (receiving=1)"}) == "video upload (receiving=1)"; },
                   message);
    }
    {
        const std::string message = "blockers are joined";
        // Entries keep their order and are joined by a comma and a space.
        run.expect([&] { return drainLabel({"a", "b"}) == "a, b"; }, message);
    }
}
