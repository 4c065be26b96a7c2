// The server's own reading of a session: a dead Claude row takes nothing from its transcript, the
// eight state fields reach listed rows, peers and search hits under their row names, a peer's
// state replaces a listed row's, and a hook's word outranks the transcript while a
// transcript-sourced word leaves the helper's own reading in charge.

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/pet_liveness_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/list/session_keyword_scoring.h"
#include "sessions/commands/live/live_working_state.h"
#include "sessions/commands/live/peer_rows.h"
#include "sessions/commands/live/pet_live_rows.h"

using nlohmann::json;

namespace {

bool serverStateRowHas(const std::optional<json>& row, const char* key, const std::string& text) {
    return row && textEntryIs(*row, key, text);
}

bool serverStateRowCounts(const std::optional<json>& row, const char* key, std::int64_t count) {
    return row && integerEntryIs(*row, key, count);
}

}  // namespace

void serverStateFieldChecks(SelfTestRun& run) {
    {
        const std::string message = "a dead Claude PID takes no activity from a transcript, and cached turn flags are cleared";
        const std::map<std::string, ClaudeSessionActivity> transcripts = selfTestLivenessTranscripts();
        const std::vector<SessionRow> refreshed = refreshClaudeTranscriptActivity(
            {SessionRow{{"id", kSelfTestKilledSession}, {"provider", "claude"}, {"alive", false},
                        {"updatedAt", "2026-09-14T02:00:00Z"}, {"turnInFlight", true}, {"waitingOnUser", true}}},
            [&transcripts](const std::string& id) -> std::optional<ClaudeSessionActivity> {
                const auto found = transcripts.find(id);
                if (found == transcripts.end()) return std::nullopt;
                return found->second;
            });
        run.expect(
            [&] {
                return !refreshed.empty() && textEntryIs(refreshed[0], "updatedAt", "2026-09-14T02:00:00Z") &&
                       textEntryIs(refreshed[0], "activitySource", "cache") &&
                       entryIsAbsent(refreshed[0], "turnInFlight") && entryIsAbsent(refreshed[0], "waitingOnUser");
            },
            message);
    }

    const std::optional<json> listedRow = agentSessionRowProjection(json::parse(R"({
        "session_id":"9a9a9a9a-1111-4222-8333-444444444444","provider":"claude","alive":true,"state":"running",
        "display_label":"Sessions hardening","project":"sessions-suite","agent_state":"waiting",
        "state_source":"hook","state_since":"2026-09-15T23:00:00.000Z","waiting_kind":"permission",
        "waiting_detail":"Bash git push","last_reply":"done","queued_turns":2})"));
    {
        const std::string message = "the row projection carries the eight server state fields camelCase";
        run.expect(
            [&] {
                return serverStateRowHas(listedRow, "agentState", "waiting") &&
                       serverStateRowHas(listedRow, "stateSource", "hook") &&
                       serverStateRowHas(listedRow, "waitingKind", "permission") &&
                       serverStateRowHas(listedRow, "waitingDetail", "Bash git push") &&
                       serverStateRowCounts(listedRow, "queuedTurns", 2) &&
                       serverStateRowHas(listedRow, "lastReply", "done") &&
                       serverStateRowHas(listedRow, "stateSince", "2026-09-15T23:00:00.000Z");
            },
            message);
    }
    const std::optional<json> peerRow = claudePeerProjection(
        json::parse(R"({"id":"9a9a9a9a","alive":true,"status":"busy","agent_state":"running",
            "state_source":"registry","queued_turns":1})"),
        std::chrono::system_clock::now());
    {
        const std::string message = "the peer projection carries the server state too";
        run.expect(
            [&] {
                return serverStateRowHas(peerRow, "agentState", "running") &&
                       serverStateRowHas(peerRow, "stateSource", "registry") &&
                       serverStateRowCounts(peerRow, "queuedTurns", 1);
            },
            message);
    }
    {
        const std::string message = "a search hit carries the server state";
        const std::optional<json> hit = sessionSearchHitProjection(json::parse(
            R"({"session_id":"9a9a9a9a-1111-4222-8333-444444444444","agent_state":"idle","state_source":"hook",
                "queued_turns":0})"));
        run.expect(
            [&] { return serverStateRowHas(hit, "agentState", "idle") && serverStateRowCounts(hit, "queuedTurns", 0); },
            message);
    }
    {
        const std::string message = "the overlay takes the peer's server state onto the listed row";
        run.expect(
            [&] {
                if (!listedRow || !peerRow) return false;
                const std::vector<SessionRow> overlaid = overlayLiveState({*listedRow}, {*peerRow});
                const std::optional<json> first =
                    overlaid.empty() ? std::nullopt : std::optional<json>(std::in_place, overlaid[0]);
                return serverStateRowHas(first, "agentState", "running") &&
                       serverStateRowHas(first, "stateSource", "registry") &&
                       serverStateRowCounts(first, "queuedTurns", 1);
            },
            message);
    }
    {
        const std::string message = "server states map into the helper's words; a transcript-sourced or absent state maps to nothing";
        run.expect(
            [&] {
                return sessionStateFromServer("waiting", "hook") == std::optional<std::string>("waiting") &&
                       sessionStateFromServer("idle", "registry") == std::optional<std::string>("recent") &&
                       sessionStateFromServer("ended", "hook") == std::optional<std::string>("stale") &&
                       sessionStateFromServer("failed", "hook") == std::optional<std::string>("error") &&
                       !sessionStateFromServer("running", "transcript") && !sessionStateFromServer("", "");
            },
            message);
    }

    const auto workingRow = [](const std::string& id, bool turnInFlight, const std::string& agentState,
                               const std::string& stateSource) {
        return SessionRow{{"id", id},
                          {"provider", "claude"},
                          {"alive", true},
                          {"status", "busy"},
                          {"updatedAt", "2026-09-14T03:24:30Z"},
                          {"activitySource", "transcript"},
                          {"turnInFlight", turnInFlight},
                          {"waitingOnUser", false},
                          {"agentState", agentState},
                          {"stateSource", stateSource}};
    };
    const SessionTime workedAt = parseISODate("2026-09-14T03:24:40Z").value_or(std::chrono::system_clock::now());
    const std::vector<SessionRow> worked =
        applyLiveWorkingState({workingRow("9a9a9a9a-1111-4222-8333-444444444444", false, "waiting", "hook"),
                               workingRow("8b8b8b8b-1111-4222-8333-444444444444", true, "idle", "transcript")},
                              workedAt);
    {
        const std::string message = "a hook-sourced waiting wins over a transcript that read the turn as finished";
        run.expect([&] { return worked.size() > 0 && textEntryIs(worked[0], "state", "waiting"); }, message);
    }
    {
        const std::string message = "a transcript-sourced server state leaves the helper's own reading in charge";
        run.expect([&] { return worked.size() > 1 && textEntryIs(worked[1], "state", "running"); }, message);
    }
}
