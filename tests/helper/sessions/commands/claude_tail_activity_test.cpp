// The newest turn of a Claude Code transcript's tail: which records are conversation, when a turn
// is still open or waits on the user, how far the reader widens, and the subagents it reads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "helper/sessions/claude_transcript_records.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "support/temp_home.h"

namespace {

using namespace claude_records;
using nlohmann::json;

constexpr const char* kT1 = "2026-08-27T18:40:00Z";
constexpr const char* kT2 = "2026-08-27T18:41:00.500Z";
constexpr const char* kT3 = "2026-08-27T18:42:00Z";

struct TailTurnExample {
    const char* name;
    std::vector<json> records;
    const char* at;
    bool inFlight;
    bool waitingOnUser;
};

TEST(ClaudeTurnFromTail, ConversationRecordsDecideTheTurn) {
    json metaCaveat = user(kT3, "<local-command-caveat>Caveat: the messages below were generated");
    metaCaveat["isMeta"] = true;
    const std::vector<TailTurnExample> examples{
        {"end_turn then bookkeeping",
         {user(kT1, "fix the build"), assistant(kT2, "m1", json::array({text("Done.")}), "end_turn"),
          bookkeeping("system", kT3), bookkeeping("queue-operation", kT3), title("Build fix"), metaCaveat,
          bookkeeping("attachment", kT3)},
         kT2, false, false},
        {"pending Bash then an attachment",
         {user(kT1, "run it"), assistant(kT2, "m1", json::array({toolUse("b1", "Bash")}), "tool_use"),
          bookkeeping("attachment", kT3)},
         kT2, true, false},
        {"AskUserQuestion over two records of one message",
         {user(kT1, "plan it"), assistant(kT1, "m2", json::array({toolUse("q1", "AskUserQuestion")})),
          assistant(kT2, "m2", json::array({text("Which branch?")}))},
         kT2, true, true},
        {"ExitPlanMode pending",
         {assistant(kT2, "m3", json::array({text("Plan"), toolUse("p1", "ExitPlanMode")}), "tool_use")},
         kT2, true, true},
        {"finished reply with stop_reason null",
         {user(kT1, "hello"), assistant(kT2, "m4", json::array({text("Hi there.")}))}, kT2, false, false},
        {"tool_use answered by its tool_result, then the same message goes on",
         {assistant(kT1, "m5", json::array({toolUse("r1", "Read")})), user(kT2, json::array({toolResult("r1")})),
          assistant(kT3, "m5", json::array({text("Read it.")}))},
         kT3, false, false},
        {"tool_result newest: the model goes on",
         {assistant(kT1, "m6", json::array({toolUse("r2", "Read")})), user(kT2, json::array({toolResult("r2")}))},
         kT2, true, false},
        {"older tool_use of another message does not count",
         {assistant(kT1, "m7", json::array({toolUse("x1", "Bash")})), user(kT2, "never mind"),
          assistant(kT3, "m8", json::array({text("OK.")}))},
         kT3, false, false},
        {"interrupt as a text block",
         {assistant(kT1, "m9", json::array({toolUse("b2", "Bash")})),
          user(kT2, json::array({text("[Request interrupted by user for tool use]")}))},
         kT2, false, false},
        {"interrupt as plain content", {user(kT2, "[Request interrupted by user]")}, kT2, false, false},
        {"local command output", {user(kT2, "  \n<local-command-stdout>built</local-command-stdout>")}, kT2, false, false},
        {"user prompt", {assistant(kT1, "m10", json::array({text("Done")})), user(kT2, "and now the tests")},
         kT2, true, false},
        {"record without a readable time is passed over",
         {user(kT1, "go"), assistant("yesterday", "m11", json::array({toolUse("b3", "Bash")}))}, kT1, true, false},
    };
    for (const auto& example : examples) {
        const auto turn = claudeTurnFromTail(recordLines(example.records));
        ASSERT_TRUE(turn.has_value()) << example.name;
        EXPECT_EQ(turn->at, *parseISODate(example.at)) << example.name;
        EXPECT_EQ(turn->inFlight, example.inFlight) << example.name;
        EXPECT_EQ(turn->waitingOnUser, example.waitingOnUser) << example.name;
    }
    EXPECT_FALSE(claudeTurnFromTail(recordLines({bookkeeping("system", kT3), title("x")})).has_value());
    EXPECT_FALSE(claudeTurnFromTail({"not json", "[1,2]"}).has_value());
}

TEST(ClaudeMessageParts, TextsOfEveryBlockAndTheLastToolCall) {
    const json message{{"content", json::array({text("a"), toolUse("t1", "Bash"), toolResult("t0"), text("b"),
                                                toolUse("t2", "AskUserQuestion"), {{"type", "thinking"}}})}};
    EXPECT_EQ(claudeMessageTexts(message), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(claudeMessageTexts(json{{"content", "plain"}}), (std::vector<std::string>{"plain"}));
    EXPECT_TRUE(claudeMessageTexts(json{{"content", 4}}).empty());
    EXPECT_EQ(claudeLastToolName(message), "AskUserQuestion");
    EXPECT_EQ(claudeLastToolName(json{{"content", "plain"}}), std::nullopt);
}

TEST(ClaudeCustomTitle, NewestNonBlankTitleRecordRedactedAndCut) {
    const std::string secret = "sk-ant-api03-" + std::string(40, 'A');
    EXPECT_EQ(claudeCustomTitleFromLines(recordLines({title("Older"), title("Newer"), title("   ")})), "Newer");
    EXPECT_FALSE(claudeCustomTitleFromLines(recordLines({user(kT1, "what is a custom-title record?")})).has_value());
    EXPECT_EQ(claudeCustomTitleFromLines(recordLines({title(std::string(300, 'x'))})), std::string(119, 'x') + "…");
    const auto redacted = claudeCustomTitleFromLines(recordLines({title("key " + secret)}));
    ASSERT_TRUE(redacted.has_value());
    EXPECT_EQ(redacted->find("sk-ant"), std::string::npos) << *redacted;
}

class ClaudeTranscriptFiles : public ::testing::Test {
protected:
    TempHome home;
    std::filesystem::path projects = home.path() / ".claude" / "projects";

    std::filesystem::path transcript(const std::string& id, const std::string& text, double secondsOld = 30,
                                     const std::string& project = "-Users-x-repo") {
        return writeDated(projects / project / (id + ".jsonl"), text, secondsBefore(secondsOld));
    }
};

TEST_F(ClaudeTranscriptFiles, TailLinesDropCutAndUnfinishedPieces) {
    const auto file = transcript(fixtureUUID('a'), "first line\nsecond\n\nthird\nunfinished");
    const int descriptor = open(file.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(claudeTailLines(descriptor, 0, 40), (std::vector<std::string>{"first line", "second", "third"}));
    EXPECT_EQ(claudeTailLines(descriptor, 3, 40), (std::vector<std::string>{"second", "third"}));
    EXPECT_TRUE(claudeTailLines(descriptor, 10, 10).empty());
    close(descriptor);
}

TEST_F(ClaudeTranscriptFiles, WidensPastLargeRecordsAndBookkeeping) {
    // The newest record is larger than the first read; bookkeeping after it fills more than 256 KiB.
    const json large = assistant(kT2, "m1", json::array({text(std::string(300000, 'p'))}), "end_turn");
    std::string body = jsonLines({user(kT1, "paste"), large});
    for (int i = 0; i < 3000; ++i) body += bookkeeping("system", kT3).dump() + std::string(100, ' ') + "\n";
    const auto file = transcript(fixtureUUID('b'), body);
    const auto turn = claudeTranscriptTurn(file);
    ASSERT_TRUE(turn.has_value());
    EXPECT_EQ(turn->at, *parseISODate(kT2));
    EXPECT_FALSE(turn->inFlight);
    EXPECT_FALSE(claudeTranscriptTurn(file, 65536, 262144).has_value());

    // A last record without its line feed is still being written.
    const auto unfinished = transcript(fixtureUUID('c'), jsonLines({user(kT1, "go")}) +
                                                            assistant(kT2, "m2", json::array({text("Do")})).dump());
    ASSERT_TRUE(claudeTranscriptTurn(unfinished).has_value());
    EXPECT_EQ(claudeTranscriptTurn(unfinished)->at, *parseISODate(kT1));
    EXPECT_FALSE(claudeTranscriptTurn(transcript(fixtureUUID('d'), "")).has_value());
}

TEST_F(ClaudeTranscriptFiles, IdsNameOneTranscript) {
    const std::string full = "0a1b2c3d-0000-4000-8000-000000000001";
    const std::string sibling = "0a1b2c3d-0000-4000-8000-000000000002";
    const std::string alone = "5e6f7a8b-0000-4000-8000-000000000003";
    transcript(full, jsonLines({user(kT1, "a")}));
    transcript(sibling, jsonLines({user(kT1, "b")}), 30, "-Users-x-other");
    transcript(alone, jsonLines({user(kT1, "c")}));
    EXPECT_EQ(claudeTranscriptURL(full, projects), projects / "-Users-x-repo" / (full + ".jsonl"));
    EXPECT_EQ(claudeTranscriptURL("  " + alone.substr(0, 8) + "\n", projects),
              projects / "-Users-x-repo" / (alone + ".jsonl"));
    EXPECT_FALSE(claudeTranscriptURL(alone.substr(0, 7), projects).has_value());
    EXPECT_FALSE(claudeTranscriptURL(full.substr(0, 8), projects).has_value());  // two sessions share it
    EXPECT_FALSE(claudeTranscriptURL("../" + alone, projects).has_value());
    EXPECT_FALSE(claudeTranscriptURL(alone + ".jsonl", projects).has_value());
    EXPECT_FALSE(claudeTranscriptURL("local_" + alone, projects).has_value());
}

TEST_F(ClaudeTranscriptFiles, SubagentsWrittenLatelyKeepTheSessionWorking) {
    const std::string id = "1c2d3e4f-0000-4000-8000-000000000004";
    const auto parent = transcript(id, jsonLines({user(kT1, "go"), title("Session title"),
                                                  assistant(kT2, "m1", json::array({text("Started agents")}))}));
    const auto subagents = parent.parent_path() / id / "subagents";
    const std::string fresh = "2026-08-27T18:49:00Z";
    writeDated(subagents / "agent-a1.jsonl",
               jsonLines({assistant(fresh, "s1", json::array({toolUse("g1", "Grep")}), "tool_use")}), secondsBefore(60));
    writeDated(subagents / "agent-a2.jsonl",
               jsonLines({assistant("2026-08-27T18:49:30Z", "s2", json::array({toolUse("g2", "Grep")}))}),
               secondsBefore(1200));

    const auto activity = claudeSessionActivity(id.substr(0, 8), projects, kFixtureNow);
    ASSERT_TRUE(activity.has_value());
    EXPECT_EQ(activity->sessionId, id);
    EXPECT_FALSE(activity->inFlight);
    EXPECT_EQ(activity->subagentInFlightAt, parseISODate(fresh));
    EXPECT_EQ(activity->lastActivityAt, *parseISODate(fresh));  // the 20-minute-old subagent is never read
    EXPECT_EQ(activity->title, "Session title");
    EXPECT_FALSE(claudeSessionActivity("ffffffff", projects, kFixtureNow).has_value());
}

}  // namespace
