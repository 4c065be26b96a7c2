// The pet's rows and the row passes the lists share: discovery of sessions the cache never listed,
// gone-marking by live peers, transcript and rollout refreshes, desktop titles.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/live/pet_live_rows.h"

namespace {

using nlohmann::json;

// The id is in lower case, and its first eight characters, "4f3e2d1c", serve as the short id. The
// tests below vary its length, case and prefix to see which forms still count as the same session.
const std::string kFullClaudeId = "4f3e2d1c-aaaa-4bbb-8ccc-123456789abc";

// A row without an id gives an empty string instead of being skipped, so the result has one entry
// per row and a comparison also checks count and order.
std::vector<std::string> idsOf(const std::vector<SessionRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.value("id", ""));
    return ids;
}

TEST(DiscoveredPetRows, OpenCodexThreadsAndWorkingNamedComposers) {
    CursorComposerMeta meta;
    // Each composer but "active" misses one condition. "known" is already listed, as "KNOWN", so
    // listed ids match whatever their case. "idle" last moved 3000 seconds ago, "nameless" has
    // activity but no name, and "warm" is dropped for its name "ready" although it moved 10
    // seconds ago.
    meta.names = {{"active", "Refactor parser"}, {"known", "Known"}, {"idle", "Old chat"}, {"warm", "ready"}};
    meta.activity = {{"active", {secondsBefore(30), std::nullopt, std::nullopt}},
                     {"known", {secondsBefore(30), std::nullopt, std::nullopt}},
                     {"idle", {secondsBefore(3000), std::nullopt, std::nullopt}},
                     {"nameless", {secondsBefore(10), std::nullopt, std::nullopt}},
                     {"warm", {secondsBefore(10), std::nullopt, std::nullopt}}};
    const auto rows = discoveredPetRows({"KNOWN", "listed-thread"}, {"thread-1", "listed-thread"},
                                        {{"thread-1", "Ship release"}}, meta, kFixtureNow);
    ASSERT_EQ(idsOf(rows), (std::vector<std::string>{"thread-1", "active"}));
    // The whole row is compared, so a field added to discovered rows fails here. An open Codex
    // thread alone proves neither a live process nor a time, hence alive is false and updatedAt is
    // empty.
    EXPECT_EQ(rows[0], (json{{"id", "thread-1"}, {"provider", "codex"}, {"name", "Ship release"}, {"workspace", ""},
                             {"state", "recent"}, {"status", ""}, {"waitingFor", ""}, {"alive", false},
                             {"reachable", false}, {"pinned", false}, {"updatedAt", ""}}));
    // A composer that moved 30 seconds ago is both alive and "running", unlike the Codex row, and
    // its time comes from the activity entry.
    EXPECT_EQ(rows[1]["state"], "running");
    EXPECT_EQ(rows[1]["status"], "recent");
    EXPECT_EQ(rows[1]["alive"], true);
    EXPECT_EQ(rows[1]["updatedAt"], isoString(secondsBefore(30)));
    // A thread with no entry in the title map falls back to a fixed name.
    EXPECT_EQ(discoveredPetRows({}, {"t2"}, {}, {}, kFixtureNow)[0]["name"], "Codex session");
}

TEST(MarkUnlistedClaudeRowsGone, PeersByIdOrShapedShortId) {
    struct GoneExample {
        std::string peerId;
        bool stillAlive;
    };
    // A peer matches by full id or by exactly the eight-character short id in either case. Seven
    // characters, or the single "4", are also prefixes of the id but must not keep the row alive,
    // or a stray short peer id would revive unrelated sessions.
    for (const auto& example : std::vector<GoneExample>{{kFullClaudeId, true},
                                                         {kFullClaudeId.substr(0, 8), true},
                                                         {"4F3E2D1C", true},
                                                         {kFullClaudeId.substr(0, 7), false},
                                                         {"4", false},
                                                         {"99999999", false}}) {
        // Only the first row can be marked gone. It names no provider and is treated as Claude,
        // the second belongs to another provider, and the third has no id to look up, so it keeps
        // its cached liveness.
        const std::vector<SessionRow> rows{{{"id", kFullClaudeId}, {"alive", true}},
                                           {{"id", "c-1"}, {"provider", "cursor"}, {"alive", true}},
                                           {{"alive", true}}};
        const auto result = markUnlistedClaudeRowsGone(rows, {{{"id", example.peerId}}});
        EXPECT_EQ(result[0]["alive"], example.stillAlive) << example.peerId;
        EXPECT_EQ(result[1]["alive"], true);
        EXPECT_EQ(result[2]["alive"], true);
    }
    // An empty peer list is still an answer: nothing is running, so the row goes. PetLiveRows
    // below covers the other case, where there is no list at all.
    EXPECT_EQ(markUnlistedClaudeRowsGone({{{"id", kFullClaudeId}, {"alive", true}}}, {})[0]["alive"], false);
}

TEST(RefreshClaudeTranscriptActivity, OnlyLiveClaudeRowsTakeTheirTranscript) {
    int asked = 0;
    const ClaudeActivityReader reader = [&](const std::string& id) -> std::optional<ClaudeSessionActivity> {
        ++asked;
        if (id != kFullClaudeId.substr(0, 8)) return std::nullopt;
        // The reader is asked with the short id and answers with the full one, which is how the
        // row's id gets replaced in the result.
        return ClaudeSessionActivity{kFullClaudeId, secondsBefore(20), true, false, secondsBefore(40), "Tab title"};
    };
    const std::vector<SessionRow> rows{
        {{"id", kFullClaudeId.substr(0, 8)}, {"alive", true}, {"name", "old"}, {"updatedAt", "2026-01-01T00:00:00Z"}},
        {{"id", "aaaaaaaa"}, {"alive", false}, {"turnInFlight", true}, {"activitySource", "transcript"}},
        {{"id", "bbbbbbbb"}, {"alive", true}, {"updatedAt", "2026-01-02T00:00:00Z"}},
        {{"id", "cx"}, {"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", true}}};
    const auto result = refreshClaudeTranscriptActivity(rows, reader);
    // Four rows cost two reads, for the live Claude rows "4f3e2d1c" and "bbbbbbbb". The dead row
    // and the Codex row are never looked up.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(result[0], (json{{"id", kFullClaudeId}, {"alive", true}, {"name", "Tab title"},
                               {"updatedAt", isoString(secondsBefore(20))}, {"turnInFlight", true},
                               {"waitingOnUser", false}, {"subagentInFlightAt", isoString(secondsBefore(40))},
                               {"activitySource", "transcript"}}));
    // A dead row loses its leftover turnInFlight and its source falls back to "cache", so an old
    // transcript reading can't keep it looking busy.
    EXPECT_EQ(result[1], (json{{"id", "aaaaaaaa"}, {"alive", false}, {"activitySource", "cache"}}));
    // When the reader has nothing for a live row, the cached time stays and the source says so.
    EXPECT_EQ(result[2]["activitySource"], "cache");
    EXPECT_EQ(result[2]["updatedAt"], "2026-01-02T00:00:00Z");
    // This pass also strips activitySource and turnInFlight from Codex rows, so running it after
    // refreshCodexRolloutActivity would discard what that pass had set.
    EXPECT_EQ(result[3], (json{{"id", "cx"}, {"provider", "codex"}}));
}

TEST(RefreshCodexRolloutActivity, CodexRowsTakeTheRolloutTimeAndTurn) {
    const CodexActivityReader reader = [](const std::string& id) -> std::optional<CodexThreadActivity> {
        if (id == "open") return CodexThreadActivity{id, secondsBefore(5), true};
        // The turn is unknown here, not finished. The row must then carry no turnInFlight key at
        // all, which the test checks separately from the true case.
        if (id == "quiet") return CodexThreadActivity{id, secondsBefore(500), std::nullopt};
        return std::nullopt;
    };
    const auto result = refreshCodexRolloutActivity(
        {{{"id", "open"}, {"provider", "Codex"}}, {{"id", "quiet"}, {"provider", "codex"}},
         {{"id", "gone"}, {"provider", "codex"}, {"updatedAt", "x"}}, {{"id", "open"}}},
        reader);
    EXPECT_EQ(result[0]["turnInFlight"], true);
    EXPECT_EQ(result[0]["activitySource"], "rollout");
    EXPECT_FALSE(result[1].contains("turnInFlight"));
    EXPECT_EQ(result[1]["updatedAt"], isoString(secondsBefore(500)));
    // With no reading the row comes back unchanged, and even the unparsable time "x" survives.
    EXPECT_EQ(result[2], (json{{"id", "gone"}, {"provider", "codex"}, {"updatedAt", "x"}}));
    // The reader knows "open", but a row without a provider isn't taken as Codex and gains
    // nothing.
    EXPECT_EQ(result[3], (json{{"id", "open"}}));
}

TEST(ApplyClaudeDesktopTitles, NormalisedIdsAndShortIds) {
    ClaudeDesktopIndex index;
    // The index key is the bare lower-case id, while the first row carries a "local_" prefix and
    // capitals. Both are normalised before the lookup, and the title is trimmed before it replaces
    // the name.
    index[kFullClaudeId].title = "  Desktop title ";
    index["bbbbbbbb"].title = "   ";
    const auto result = applyClaudeDesktopTitles(
        {{{"id", "local_" + std::string("4F3E2D1C-AAAA-4BBB-8CCC-123456789ABC")}, {"name", "n"}},
         {{"id", "bbbbbbbb-0000-4000-8000-000000000000"}, {"name", "kept"}},
         {{"id", kFullClaudeId}, {"provider", "codex"}, {"name", "codex"}}},
        index);
    EXPECT_EQ(result[0]["name"], "Desktop title");
    // A title of spaces only counts as no title, so it can't blank out the row's name.
    EXPECT_EQ(result[1]["name"], "kept");
    // This id is in the index, but desktop titles apply to Claude rows only.
    EXPECT_EQ(result[2]["name"], "codex");
}

TEST(PetLiveRows, CachedDiscoveredLiveAndFiltered) {
    PetLiveInputs inputs;
    // Only the first cached row should survive. The second has no live peer, the third is named
    // "ready" once trimmed and lower-cased, and the Codex thread has no turn in flight despite its
    // cached "running".
    inputs.cached = {
        {{"id", kFullClaudeId}, {"provider", "claude"}, {"alive", true}, {"name", "Listed"}, {"updatedAt", isoString(secondsBefore(20))}},
        {{"id", "dddddddd-0000-4000-8000-000000000000"}, {"alive", true}, {"name", "Unlisted by the server"}},
        {{"id", "warm"}, {"alive", true}, {"name", " READY "}},
        {{"id", "thread-closed"}, {"provider", "codex"}, {"state", "running"}, {"alive", true}, {"name", "Closed"}}};
    // The first entry repeats a cached id in capitals and must not bring the closed thread back;
    // the second is new and has to be added.
    inputs.discovered = {{{"id", "THREAD-CLOSED"}, {"provider", "codex"}, {"name", "dup"}},
                         {{"id", "thread-open"}, {"provider", "codex"}, {"name", "Open"}, {"state", "recent"}}};
    inputs.livePeers = std::vector<SessionRow>{{{"id", kFullClaudeId.substr(0, 8)}, {"alive", true}, {"state", "running"}}};
    // No turn is in flight according to this reading, which outweighs the "running" state the peer
    // reports.
    inputs.transcriptActivity = [](const std::string&) -> std::optional<ClaudeSessionActivity> {
        return ClaudeSessionActivity{kFullClaudeId, secondsBefore(3), false, false, std::nullopt, std::nullopt};
    };
    // Only "thread-open" has a turn in flight, which lifts its discovered state from "recent" to
    // "running".
    inputs.codexActivity = [](const std::string& id) -> std::optional<CodexThreadActivity> {
        return CodexThreadActivity{id, secondsBefore(30), id == "thread-open"};
    };
    const auto rows = petLiveRows(inputs, kFixtureNow);
    ASSERT_EQ(idsOf(rows), (std::vector<std::string>{kFullClaudeId, "thread-open"}));
    // The finished reply reads "recent"; the row stays for its live process.
    EXPECT_EQ(rows[0]["state"], "recent");
    EXPECT_EQ(rows[1]["state"], "running");
    EXPECT_EQ(rows[1]["name"], "Open");

    // Without a server answer the cached liveness stands.
    inputs.livePeers.reset();
    // Resetting the optional differs from passing an empty list, which would mark Claude rows
    // gone. Three rows now come back instead of two.
    const auto unanswered = petLiveRows(inputs, kFixtureNow);
    EXPECT_EQ(idsOf(unanswered).size(), 3u);
}

}  // namespace
