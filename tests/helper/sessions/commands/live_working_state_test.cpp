// The working state of each agent's rows from the facts gathered on them.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/live/live_working_state.h"

namespace {

using nlohmann::json;

std::string agoText(double seconds) { return isoString(secondsBefore(seconds)); }

struct WorkingStateExample {
    const char* name;
    json row;
    const char* state;
    // Absent: "alive" must come back as it went in.
    std::optional<bool> alive;
};

TEST(ApplyLiveWorkingState, OneRulePerAgent) {
    const std::vector<WorkingStateExample> examples{
        // Codex without rollout facts: the file-time rule.
        {"codex 30 s", {{"provider", "codex"}, {"updatedAt", agoText(30)}}, "running", true},
        {"codex 1 h", {{"provider", "CODEX"}, {"updatedAt", agoText(3600)}, {"state", "running"}}, "recent", false},
        {"codex no time", {{"provider", "codex"}}, "recent", false},
        {"codex rollout without turn fact", {{"provider", "codex"}, {"activitySource", "rollout"}, {"updatedAt", agoText(600)}},
         "recent", false},
        // Codex with rollout facts.
        {"codex open turn 60 s",
         {{"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", true}, {"updatedAt", agoText(60)},
          {"state", "recent"}},
         "running", true},
        {"codex turn closed",
         {{"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", false}, {"updatedAt", agoText(10)},
          {"state", "running"}},
         "recent", false},
        {"codex open 1000 s", {{"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", true}, {"updatedAt", agoText(1000)}},
         "waiting", true},
        {"codex open 1800 s", {{"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", true}, {"updatedAt", agoText(1800)}},
         "waiting", true},
        {"codex open 1801 s", {{"provider", "codex"}, {"activitySource", "rollout"}, {"turnInFlight", true}, {"updatedAt", agoText(1801)}},
         "recent", false},
        // Cursor: the composer's stamps, else the row's time.
        {"cursor checkpoint keeps it live", {{"provider", "Cursor"}, {"id", "c1"}, {"updatedAt", agoText(613)}}, "running", true},
        {"cursor stamps old", {{"provider", "cursor"}, {"id", "c2"}, {"updatedAt", agoText(613)}}, "recent", false},
        {"cursor without stamps", {{"provider", "cursor"}, {"id", "c-unknown"}, {"updatedAt", agoText(20)}}, "running", true},
        // Claude: server hook or registry state, then the peer rule, then the transcript turn.
        {"claude dead waiting", {{"alive", false}, {"waitingFor", "user"}}, "stale", std::nullopt},
        {"claude alive waiting", {{"provider", "claude"}, {"alive", true}, {"waitingFor", "permission"}}, "waiting", std::nullopt},
        {"claude alive 30 s", {{"alive", true}, {"updatedAt", agoText(30)}}, "running", std::nullopt},
        {"claude alive 10 min no transcript", {{"alive", true}, {"updatedAt", agoText(600)}}, "recent", std::nullopt},
        {"claude hook wait beats a finished transcript",
         {{"alive", true}, {"stateSource", "hook"}, {"agentState", "waiting"}, {"activitySource", "transcript"},
          {"turnInFlight", false}, {"updatedAt", agoText(10)}},
         "waiting", std::nullopt},
        {"claude transcript source ignored",
         {{"alive", true}, {"stateSource", "transcript"}, {"agentState", "running"}, {"activitySource", "transcript"},
          {"turnInFlight", false}, {"updatedAt", agoText(10)}},
         "recent", std::nullopt},
        {"claude open turn 5 min",
         {{"alive", true}, {"activitySource", "transcript"}, {"turnInFlight", true}, {"updatedAt", agoText(300)}},
         "running", std::nullopt},
        {"claude registry wait beats an open turn",
         {{"alive", true}, {"status", "waiting"}, {"activitySource", "transcript"}, {"turnInFlight", true},
          {"updatedAt", agoText(10)}},
         "waiting", std::nullopt},
        {"claude finished reply with stop_reason null",
         {{"alive", true}, {"activitySource", "transcript"}, {"turnInFlight", false}, {"updatedAt", agoText(5)}},
         "recent", std::nullopt},
        {"claude subagent working",
         {{"alive", true}, {"activitySource", "transcript"}, {"turnInFlight", false}, {"updatedAt", agoText(400)},
          {"subagentInFlightAt", agoText(60)}},
         "running", std::nullopt},
        {"claude question pending", {{"alive", true}, {"activitySource", "transcript"}, {"turnInFlight", true},
                                     {"waitingOnUser", true}, {"updatedAt", agoText(5)}},
         "waiting", std::nullopt},
    };
    const std::map<std::string, CursorComposerActivity> composers{
        {"c1", {secondsBefore(654), secondsBefore(26), secondsBefore(654)}},
        {"c2", {secondsBefore(654), secondsBefore(654), std::nullopt}},
    };
    std::vector<SessionRow> rows;
    for (const auto& example : examples) rows.push_back(example.row);
    const auto result = applyLiveWorkingState(rows, kFixtureNow, composers);
    ASSERT_EQ(result.size(), examples.size());
    for (size_t i = 0; i < examples.size(); ++i) {
        EXPECT_EQ(result[i].value("state", ""), examples[i].state) << examples[i].name;
        if (examples[i].alive) {
            EXPECT_EQ(result[i].value("alive", !*examples[i].alive), *examples[i].alive) << examples[i].name;
        } else {
            EXPECT_EQ(result[i].contains("alive"), examples[i].row.contains("alive")) << examples[i].name;
            if (examples[i].row.contains("alive")) {
                EXPECT_EQ(result[i]["alive"], examples[i].row["alive"]) << examples[i].name;
            }
        }
    }
    const json other{{"provider", "gemini"}, {"state", "odd"}, {"updatedAt", agoText(1)}};
    EXPECT_EQ(applyLiveWorkingState({other}, kFixtureNow).front(), other);
}

// A rollout's turn is read only where it can change its row's state: within the unfinished window,
// and for a thread a Codex process holds open up to the waiting ceiling. Past the ceiling an open
// turn, an ended one and none read alike.
TEST(CodexTurnCanChangeState, OnlyWhereTheTurnIsBelieved) {
    const struct {
        double age;
        bool open;
        bool canChange;
    } cases[] = {
        {60, false, true},    {899, false, true},   {901, false, false}, {901, true, true},
        {1799, true, true},   {1801, true, false},  {7200, true, false}, {7200, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.age) + (item.open ? " s, held open" : " s"));
        EXPECT_EQ(codexTurnCanChangeState(item.age, item.open), item.canChange);
        if (item.age <= codexWaitingCeiling) continue;
        std::vector<json> rows;
        for (const std::optional<bool> turn : {std::optional<bool>{true}, std::optional<bool>{false}, std::optional<bool>{}}) {
            json row{{"provider", "codex"}, {"activitySource", "rollout"}, {"updatedAt", agoText(item.age)}};
            if (turn) row["turnInFlight"] = *turn;
            rows.push_back(row);
        }
        for (const json& row : applyLiveWorkingState(rows, std::chrono::system_clock::now())) {
            EXPECT_EQ(row["state"], "recent");
            EXPECT_EQ(row["alive"], false);
        }
    }
}

}  // namespace
