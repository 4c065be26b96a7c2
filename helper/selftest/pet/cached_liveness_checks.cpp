// The pet's live rows from the cached list, the answering server's live Claude peers and each
// session's transcript: records decide work over file times, an unlisted session is gone, a wait
// outranks an open turn, a new session takes its full id, only Claude rows take transcript
// activity, keep-warm sessions never show, and without a server answer the cache stands.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/pet_liveness_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/pet_live_rows.h"

using nlohmann::json;

namespace {

// The first three ids are shared with the liveness fixtures, while the other five are spelled out
// here. The peers below carry eight-character ids: c0c0c0c0, e0e0e0e0, f1f1f1f1 and 5b5b5b5b are
// the starts of D, G, H and E, so changing one of these constants means changing its peer too.
constexpr const char* kLivenessSessionA = kSelfTestWorkingSession;
constexpr const char* kLivenessSessionB = kSelfTestIdleSession;
constexpr const char* kLivenessSessionC = kSelfTestKilledSession;
constexpr const char* kLivenessSessionD = "c0c0c0c0-1111-4222-8333-444444444444";
constexpr const char* kLivenessSessionE = "5b5b5b5b-0000-4000-8000-000000000005";
constexpr const char* kLivenessSessionF = "01a0451c-a914-7853-8732-14ed944a2d56";
constexpr const char* kLivenessSessionG = "e0e0e0e0-1111-4222-8333-444444444444";
constexpr const char* kLivenessSessionH = "f1f1f1f1-1111-4222-8333-444444444444";

// With withWaitFields false, the status and waitingFor keys are missing altogether instead of
// being empty, so petLiveRows also meets cached rows of that shape.
SessionRow livenessCachedRow(const std::string& id, const std::string& provider, const std::string& name, bool alive,
                             const std::string& state, const std::string& updatedAt, bool withWaitFields = true) {
    SessionRow row = {{"id", id}, {"provider", provider}, {"name", name}, {"alive", alive}, {"state", state}};
    if (withWaitFields) {
        row["status"] = "";
        row["waitingFor"] = "";
    }
    row["updatedAt"] = updatedAt;
    return row;
}

// Every peer is an alive Claude row with an empty updatedAt, so no time in the results can have
// come from the server list.
SessionRow livenessPeer(const std::string& id, const std::string& state, const std::string& status,
                        const std::string& waitingFor) {
    return {{"id", id},         {"provider", "claude"},     {"alive", true}, {"updatedAt", ""},
            {"state", state},   {"status", status},         {"waitingFor", waitingFor}};
}

}  // namespace

void cachedLivenessOverlayChecks(SelfTestRun& run) {
    // Most cached times below are fixed texts, so the rows are judged against the fixture's now
    // and not the real clock.
    const SelfTestPetTimeBase time = selfTestPetTimeBase();
    const std::map<std::string, ClaudeSessionActivity> transcripts = selfTestLivenessTranscripts();
    SessionRow idleRow = livenessCachedRow(kLivenessSessionB, "claude", "Idle CLI", true, "recent",
                                           "2026-09-14T03:24:14.000Z");
    idleRow["status"] = "idle";
    SessionRow firstRow = livenessCachedRow(kLivenessSessionA, "claude", "Pet fix", true, "running",
                                            "2026-09-14T02:38:38.777Z");
    // The cache says that no turn is in flight, yet the row is expected to read running, so this
    // old flag must not win over the transcript.
    firstRow["turnInFlight"] = false;
    PetLiveInputs inputs;
    // Each row sets up one rule. C is cached as alive and running but has no peer, F is a Codex
    // row cached as not alive, and G has a running peer, so its absence from the result cannot
    // come from being unlisted.
    inputs.cached = {
        firstRow,
        idleRow,
        livenessCachedRow(kLivenessSessionC, "claude", "Killed", true, "running", "2026-09-14T03:20:00.000Z"),
        livenessCachedRow(kLivenessSessionD, "claude", "Blocked", true, "running", "2026-09-14T03:20:00.000Z"),
        livenessCachedRow(kLivenessSessionF, "codex", "Codex thread", false, "recent", "2026-09-14T03:24:30Z", false),
        livenessCachedRow(kLivenessSessionG, "claude", "ready", true, "recent", "2026-09-14T03:24:00Z", false),
        livenessCachedRow(kLivenessSessionH, "claude", "No transcript", true, "recent", "2026-09-14T03:24:30Z"),
    };
    // No cached row matches this peer, and it knows only the short id.
    SessionRow newPeer = livenessPeer("5b5b5b5b", "running", "", "");
    newPeer["name"] = "New session";
    inputs.livePeers = std::vector<SessionRow>{
        livenessPeer("3ae96fe1", "running", "", ""),      livenessPeer("28601e3f", "running", "idle", ""),
        livenessPeer("c0c0c0c0", "waiting", "", "permission"), livenessPeer("e0e0e0e0", "running", "", ""),
        newPeer,                                          livenessPeer("f1f1f1f1", "recent", "", ""),
    };
    // An empty result means that no transcript was found for that id. The map is captured by
    // reference and must outlive both calls to petLiveRows, including the one in the last check.
    inputs.transcriptActivity = [&transcripts](const std::string& id) -> std::optional<ClaudeSessionActivity> {
        const auto found = transcripts.find(id);
        if (found == transcripts.end()) return std::nullopt;
        return found->second;
    };
    // No Codex activity is ever found, so the Codex row can rest only on its cached values.
    inputs.codexActivity = [](const std::string&) -> std::optional<CodexThreadActivity> { return std::nullopt; };
    const std::vector<SessionRow> rows = petLiveRows(inputs, time.now);
    // The pointer refers into rows, which is const and lives to the end of the function. A null
    // result means that the session is not shown, and several checks expect exactly that.
    const auto liveActRow = [&rows](const std::string& id) -> const SessionRow* {
        for (const SessionRow& row : rows) {
            if (textEntryIs(row, "id", id)) return &row;
        }
        return nullptr;
    };
    // A missing row gives false. A check that tests the state first can therefore dereference the
    // same row after the && without meeting null.
    const auto rowStateIs = [&](const std::string& id, const std::string& state) {
        const SessionRow* row = liveActRow(id);
        return row && textEntryIs(*row, "state", state);
    };

    {
        const std::string message = "a live Claude Desktop session with no registry status reads running from its records";
        run.expect([&] { return rowStateIs(kLivenessSessionA, "running"); }, message);
    }
    {
        const std::string message = "a touched file time in the cache never reads as work: the newest record replaces it";
        run.expect(
            [&] {
                const SessionRow* row = liveActRow(kLivenessSessionB);
                // The cache holds 2026-09-14T03:24:14, only moments older than other rows that
                // count as current, but the expected time is four days earlier. Parsing it and
                // writing it back with isoString compares both in the same text form, and a failed
                // parse falls back to the current time, which would not match.
                const SessionTime expected = parseISODate("2026-09-10T14:30:06.048Z")
                                                 .value_or(std::chrono::system_clock::now());
                return rowStateIs(kLivenessSessionB, "recent") && textEntryIs(*row, "updatedAt", isoString(expected));
            },
            message);
    }
    {
        const std::string message = "a cached session the answering server does not list is gone, not running";
        run.expect([&] { return liveActRow(kLivenessSessionC) == nullptr; }, message);
    }
    {
        const std::string message = "a registry wait outranks a transcript turn in flight";
        // The cache says running and the peer says waiting for permission, and the peer's wait
        // must decide.
        run.expect([&] { return rowStateIs(kLivenessSessionD, "waiting"); }, message);
    }
    {
        const std::string message = "a session new since the cache carries its full id, so a later cache refresh is not a finish";
        // Both halves are needed: the full id must be there and the short one must not, or one
        // session could appear twice. Neither the cached rows nor the peers hold the full id.
        run.expect([&] { return rowStateIs(kLivenessSessionE, "running") && liveActRow("5b5b5b5b") == nullptr; },
                   message);
    }
    {
        const std::string message = "only Claude rows take transcript activity";
        run.expect(
            [&] {
                const SessionRow* row = liveActRow(kLivenessSessionF);
                // The Codex row has no peer either, yet it stays, so the rule about unlisted
                // sessions must not reach it. Its time text is unchanged and no activitySource is
                // added.
                return row && textEntryIs(*row, "updatedAt", "2026-09-14T03:24:30Z") &&
                       !row->contains("activitySource");
            },
            message);
    }
    {
        const std::string message = "a keep-warm session never shows on the pet";
        run.expect([&] { return liveActRow(kLivenessSessionG) == nullptr; }, message);
    }
    {
        const std::string message = "a row without a readable transcript keeps the cached-time rule";
        run.expect(
            [&] {
                // Cache and peer both say recent, so running can come only from judging the cached
                // time 03:24:30 against now. The activitySource entry records that origin.
                return rowStateIs(kLivenessSessionH, "running") &&
                       textEntryIs(*liveActRow(kLivenessSessionH), "activitySource", "cache");
            },
            message);
    }
    {
        const std::string message = "without a server answer, cached liveness stands";
        PetLiveInputs withoutServer = inputs;
        // An empty optional means that the server gave no answer, whereas an empty list would mean
        // that it answered with no sessions. Working on a copy leaves the original inputs as they
        // were.
        withoutServer.livePeers.reset();
        const std::vector<SessionRow> cachedOnly = petLiveRows(withoutServer, time.now);
        run.expect(
            [&] {
                for (const SessionRow& row : cachedOnly) {
                    // This is the session that had to vanish when the server answered without it.
                    if (textEntryIs(row, "id", kLivenessSessionC)) return true;
                }
                return false;
            },
            message);
    }
}
