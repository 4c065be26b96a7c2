#include <gtest/gtest.h>

#include "sessions/rows/server_session_rows.h"

namespace {

using nlohmann::json;

TEST(AgentSessionRowProjection, NeedsATextSessionId) {
    for (const json& record : {json::object(), json{{"session_id", ""}}, json{{"session_id", 7}}}) {
        EXPECT_FALSE(agentSessionRowProjection(record)) << record.dump();
    }
}

TEST(AgentSessionRowProjection, FillsTheThirteenKeysWithDefaults) {
    const auto row = agentSessionRowProjection(json{{"session_id", "abc"}, {"dropped", {{"age", 1}}}});
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (json{{"id", "abc"}, {"provider", "claude"}, {"name", ""}, {"workspace", ""},
                          {"state", "recent"}, {"status", ""}, {"waitingFor", ""}, {"alive", false},
                          {"reachable", false}, {"createdAt", ""}, {"updatedAt", ""}, {"pinned", false},
                          {"discussion_summary", ""}}));
}

TEST(AgentSessionRowProjection, CarriesSummaryAndStateFieldsCamelCase) {
    const json record{{"session_id", "s1"}, {"display_label", "Fix it"}, {"discussion_summary", "Inspecting diffs"},
                      {"alive", true}, {"state", "running"}, {"agent_state", "waiting"}, {"agentState", "idle"},
                      {"state_source", "hook"}, {"state_since", "2026-08-27T18:49:00Z"}, {"waiting_kind", "tool"},
                      {"waiting_detail", "Bash git push"}, {"failure", nullptr}, {"last_reply", "done"},
                      {"queued_turns", 2}};
    const auto row = agentSessionRowProjection(record);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->size(), 21u);
    EXPECT_EQ((*row)["discussion_summary"], "Inspecting diffs");
    EXPECT_EQ((*row)["reachable"], true);
    EXPECT_EQ((*row)["agentState"], "waiting");
    EXPECT_EQ((*row)["queuedTurns"], 2);
    EXPECT_TRUE((*row)["failure"].is_null());
}

TEST(SessionStateFromServer, TrustsOnlyHooksAndTheRegistry) {
    struct Case {
        const char* state;
        const char* source;
        std::optional<std::string> expected;
    };
    for (const Case& c : {Case{"waiting", "hook", "waiting"}, Case{"idle", "registry", "recent"},
                          Case{"ended", "hook", "stale"}, Case{"failed", "hook", "error"},
                          Case{"running", "hook", "running"}, Case{"running", "transcript", std::nullopt},
                          Case{"", "", std::nullopt}, Case{"Running", "hook", std::nullopt}}) {
        EXPECT_EQ(sessionStateFromServer(c.state, c.source), c.expected) << c.state << "/" << c.source;
    }
}

TEST(ClaudePeerState, DeadWaitingAndWorkingWindow) {
    const SessionTime now = *parseISODate("2026-08-27T18:50:00Z");
    EXPECT_EQ(claudePeerState(false, "waiting", "user", "", now), "stale");
    EXPECT_EQ(claudePeerState(true, "waiting", "", "", now), "waiting");
    EXPECT_EQ(claudePeerState(true, "running", "user", "", now), "waiting");
    EXPECT_EQ(claudePeerState(true, "running", "", "", now), "running");
    EXPECT_EQ(claudePeerState(true, "", "", "2026-08-27T17:22:59.689Z", now), "recent");
    EXPECT_EQ(claudePeerState(true, "", "", "2026-08-27T18:49:00Z", now), "running");
    EXPECT_EQ(claudePeerState(true, "", "", "2026-08-27T18:47:00Z", now), "running");
    EXPECT_EQ(claudePeerState(true, "", "", "2026-08-27T18:46:59.999Z", now), "recent");
    EXPECT_EQ(claudePeerState(true, "", "", "2026-08-27T19:00:00Z", now), "running");
}

}  // namespace
