#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/kickstart_brief.h"
#include "text/redaction.h"
#include "sessions/discovery/transcript_parsing.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

const std::string kToken = "a1b2c3d4e5f6a1b2c3d4e5f6a1b2c3d4";

std::vector<std::string> texts(const ParsedTranscript& parsed) {
    std::vector<std::string> result;
    for (const auto& turn : parsed.turns) result.push_back(turn.at("role") + ": " + turn.at("text"));
    return result;
}

class TranscriptParsing : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& relative, const std::vector<json>& records) {
        return writeDated(home.path() / relative, jsonLines(records), kFixtureNow);
    }
    TempHome home;
};

TEST_F(TranscriptParsing, ClaudeKeepsProseAndCountsTheRest) {
    const std::string id = fixtureUUID('a');
    const auto file = write("p/" + id + ".jsonl", {
        {{"type", "custom-title"}, {"customTitle", ""}},
        {{"type", "custom-title"}, {"customTitle", "Fix login"}},
        {{"type", "user"}, {"cwd", "/repo"}, {"gitBranch", "main"}, {"sessionId", id},
         {"timestamp", "2026-08-27T18:00:00Z"},
         {"message", {{"content", "Deploy with KIV_API_TOKEN = " + kToken + " please"}}}},
        {{"type", "assistant"}, {"message", {{"content", json::array({{{"type", "thinking"}, {"thinking", "hmm"}},
                                                                     {{"type", "tool_use"}, {"name", "Bash"},
                                                                      {"input", {{"command", "rm -rf build"}}}}})}}}},
        {{"type", "user"}, {"toolUseResult", "build removed"},
         {"message", {{"content", json::array({{{"type", "tool_result"}, {"content", "build removed"}}})}}}},
        {{"type", "user"}, {"message", {{"content", json::array({{{"type", "tool_result"}, {"content", "x"}}})}}}},
        {{"type", "assistant"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "Done."}},
                                                                     {{"type", "tool_use"}, {"name", "Read"}}})}}}},
        {{"type", "user"}, {"isSidechain", true}, {"cwd", "/elsewhere"}, {"message", {{"content", "sidechain words"}}}},
        {{"type", "custom-title"}, {"customTitle", "Fix login (final)"}},
    });
    const auto parsed = parseClaudeTranscript(file);
    EXPECT_EQ(parsed.title, "Fix login (final)");
    EXPECT_EQ(parsed.cwd, "/repo");
    EXPECT_EQ(parsed.branch, "main");
    EXPECT_EQ(parsed.sessionId, id);
    EXPECT_EQ(texts(parsed), (std::vector<std::string>{"user: Deploy with [redacted] please", "assistant: Done."}));
    EXPECT_EQ(parsed.turns[0].at("timestamp"), "2026-08-27T18:00:00Z");
    EXPECT_EQ(parsed.turns[1].at("id"), "2");
    EXPECT_EQ(parsed.omittedTools, 2);
    EXPECT_EQ(parsed.omittedSidechain, 1);

    const std::string brief = claudeKickstartCopy(parsed);
    for (const char* present : {"# Kickstart: Fix login (final)", "Done.", "- Workspace: /repo", "- Branch: main"}) {
        EXPECT_NE(brief.find(present), std::string::npos) << present;
    }
    for (const std::string& absent : {kToken, std::string("rm -rf"), std::string("build removed"), std::string("sidechain")}) {
        EXPECT_EQ(brief.find(absent), std::string::npos) << absent;
    }

    const auto missing = parseClaudeTranscript(home.path() / "none.jsonl");
    EXPECT_TRUE(missing.turns.empty());
    EXPECT_EQ(missing.sessionId, "none");
}

// Lines that are not UTF-8 read with U+FFFD for each ill-formed sequence, as the search and the
// title readers read them, so one bad byte hides no title, turn or workspace.
TEST_F(TranscriptParsing, ClaudeLinesThatAreNotUTF8ReadRepaired) {
    const std::string id = fixtureUUID('c');
    std::string text = jsonLines({
        {{"type", "user"}, {"cwd", "/repo@"}, {"message", {{"content", "First words"}}}},
        {{"type", "custom-title"}, {"customTitle", "Bad@ title"}},
        {{"type", "user"}, {"cwd", "/elsewhere@"}, {"message", {{"content", "caf@ words"}}}},
        {{"type", "assistant"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "na@ve"}}})}}}},
        {{"type", "assistant"}, {"message", {{"content", "Last words"}}}},
    });
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) text.replace(at, 1, "\xE9");
    const auto parsed = parseClaudeTranscript(writeDated(home.path() / "p" / (id + ".jsonl"), text, kFixtureNow));
    EXPECT_EQ(parsed.title, "Bad\uFFFD title");
    EXPECT_EQ(parsed.cwd, "/repo\uFFFD");
    EXPECT_EQ(texts(parsed), (std::vector<std::string>{"user: First words", "user: caf\uFFFD words", "assistant: na\uFFFDve",
                                                       "assistant: Last words"}));
}

// The JSON parser ends its input at a NUL byte, so bytes behind one are never read: a line with
// ill-formed bytes there reads as its record in the first pass and when its turn is read again,
// and the turns kept stay numbered in order.
TEST_F(TranscriptParsing, AClaudeLineNotUTF8BehindANulByteKeepsItsTurnAndTheTurnsStayNumbered) {
    const std::string id = fixtureUUID('d');
    std::string text = jsonLines({
        {{"type", "user"}, {"message", {{"content", "First words"}}}},
        {{"type", "assistant"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "Behind"}}})}}}},
        {{"type", "assistant"}, {"message", {{"content", "Last words"}}}},
    });
    const std::size_t behindLineEnd = text.find('\n', text.find("Behind"));
    text.insert(behindLineEnd, std::string(" \0\xFA", 3));
    const auto parsed = parseClaudeTranscript(writeDated(home.path() / "p" / (id + ".jsonl"), text, kFixtureNow));
    EXPECT_EQ(texts(parsed), (std::vector<std::string>{"user: First words", "assistant: Behind", "assistant: Last words"}));
    std::vector<std::string> ids;
    for (const auto& turn : parsed.turns) ids.push_back(turn.at("id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(parsed.totalTurns, 3u);
}

TEST_F(TranscriptParsing, CodexTurnsTitleAndCounts) {
    const auto file = write("rollout-x.jsonl", {
        {{"type", "session_meta"}, {"payload", {{"id", "thread-1"}, {"cwd", "/w"}, {"git", {{"branch", "dev"}}}}}},
        {{"type", "response_item"}, {"payload", {{"type", "message"}, {"role", "developer"}, {"content", "rules"}}}},
        {{"type", "response_item"}, {"payload", {{"type", "message"}, {"role", "user"}, {"content", "<env>x</env>"}}}},
        {{"type", "response_item"}, {"timestamp", "2026-08-27T18:00:00Z"},
         {"payload", {{"type", "message"}, {"role", "user"},
                      {"content", json::array({{{"type", "input_text"}, {"text", "Rename the module\nthen test"}}})}}}},
        {{"type", "response_item"}, {"payload", {{"type", "custom_tool_call"}, {"name", "shell"}}}},
        {{"type", "response_item"}, {"payload", {{"type", "reasoning"}}}},
        {{"type", "response_item"}, {"payload", {{"type", "message"}, {"role", "assistant"},
                                                 {"content", json::array({{{"type", "output_text"}, {"text", "Renamed."}}})}}}},
    });
    const auto parsed = parseCodexTranscript(file);
    EXPECT_EQ(parsed.sessionId, "thread-1");
    EXPECT_EQ(parsed.cwd, "/w");
    EXPECT_EQ(parsed.branch, "dev");
    EXPECT_EQ(parsed.title, "Rename the module");
    EXPECT_EQ(texts(parsed), (std::vector<std::string>{"user: Rename the module\nthen test", "assistant: Renamed."}));
    EXPECT_EQ(parsed.omittedTools, 1);
}

TEST_F(TranscriptParsing, CursorPrefersTheNewestQueryPrompt) {
    const auto file = write(".cursor/projects/Users-x-GitHub-acme/agent-transcripts/c1/c1.jsonl", {
        {{"role", "user"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "plain start"}}})}}}},
        {{"role", "assistant"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "ok"}},
                                                                    {{"type", "tool_use"}, {"name", "x"}},
                                                                    {{"type", "tool_use"}, {"name", "y"}}})}}}},
        {{"role", "user"}, {"message", {{"content", "<user_query>\nShip it\n</user_query>"}}}},
        {{"role", "system"}, {"message", {{"content", "ignored"}}}},
    });
    const auto parsed = parseCursorTranscript(file);
    EXPECT_EQ(parsed.title, "Ship it");
    EXPECT_EQ(parsed.cwd, "acme");
    EXPECT_EQ(parsed.sessionId, "c1");
    EXPECT_EQ(parsed.turns.size(), 3u);
    EXPECT_EQ(parsed.omittedTools, 1);
}

TEST(ClipAndSlice, BoundsTurnsAndHistory) {
    EXPECT_EQ(clipClaudeTurn(std::string(8000, 'a')), std::string(8000, 'a'));
    EXPECT_EQ(clipClaudeTurn(std::string(9000, 'a')), std::string(8000, 'a') + "\n[truncated]");
    // A turn of one character, a letter with a million combining accents, is clipped to 32,000 bytes.
    std::string endlessLetter = "a";
    for (int mark = 0; mark < 1000000; ++mark) endlessLetter += "\xCC\x81";
    EXPECT_EQ(clipClaudeTurn(endlessLetter), endlessLetter.substr(0, 31999) + "\n[truncated]");
    std::vector<TranscriptTurn> turns;
    for (int i = 1; i <= 300; ++i) turns.push_back({{"id", std::to_string(i)}});
    const auto slice = claudeHistorySlice(turns);
    ASSERT_EQ(slice.size(), 120u);
    EXPECT_EQ(slice.front().at("id"), "181");
    EXPECT_EQ(slice.back().at("id"), "300");
    turns.resize(120);
    EXPECT_EQ(claudeHistorySlice(turns), turns);
}

TEST(RedactSecrets, EachPatternAtItsEdge) {
    struct Case {
        std::string text;
        std::string redacted;
    };
    const Case cases[] = {
        {"KIV_API_TOKEN = abc then more", "[redacted] then more"},
        {"KIV_GLASSES_TOKEN=abc", "[redacted]"},
        {"kiv_api_token=abc", "kiv_api_token=abc"},
        {"key sk-ant-abcd1234 end", "key [redacted] end"},
        {"key sk-ant-abcd123 end", "key sk-ant-abcd123 end"},
        {"sk-" + std::string(20, 'A') + " x", "[redacted] x"},
        {"sk-" + std::string(19, 'A') + " x", "sk-" + std::string(19, 'A') + " x"},
        {"ask-" + std::string(20, 'A'), "ask-" + std::string(20, 'A')},
        // Keys with a kind after the prefix, their characters including "_" and "-".
        {"key sk-proj-" + std::string(10, 'A') + "_-" + std::string(8, 'b') + " end", "key [redacted] end"},
        {"sk-svcacct-" + std::string(20, '7') + "\n", "[redacted]\n"},
        {"sk-admin-" + std::string(20, 'Z'), "[redacted]"},
        {"sk-None-" + std::string(20, 'q'), "[redacted]"},
        {"sk-proj-" + std::string(19, 'A') + " x", "sk-proj-" + std::string(19, 'A') + " x"},
        {"task-proj-" + std::string(20, 'A'), "task-proj-" + std::string(20, 'A')},
        {"sk--" + std::string(20, 'A'), "sk--" + std::string(20, 'A')},
        {"SK-proj-" + std::string(20, 'A'), "SK-proj-" + std::string(20, 'A')},
        {"Authorization: Bearer " + std::string(16, 'b'), "Authorization: [redacted]"},
        {"BEARER " + std::string(16, 'b'), "[redacted]"},
        {"bearer " + std::string(15, 'b'), "bearer " + std::string(15, 'b')},
        {"X-KIV-Token: abc def", "[redacted] def"},
        {"\"x-kiv-token\"= abc", "\"[redacted]"},
        {"nothing secret", "nothing secret"},
    };
    for (const auto& item : cases) EXPECT_EQ(redactSecrets(item.text), item.redacted) << item.text;
    // Redacted first, then cut: the cut falls in the mark, never in the key.
    EXPECT_EQ(redactedTitle("Use sk-ant-" + std::string(200, 'k'), 12), "Use…");
}

}  // namespace

// A long session keeps only the turns its reply can use, and the reply is the one that the whole
// turn list gives: the same newest turns, counts, opening request and kickstart brief.
TEST_F(TranscriptParsing, ALongClaudeSessionKeepsOnlyTheNewestTurnsAndAnswersTheSame) {
    constexpr int kTurns = 9000;
    std::vector<json> records{{{"type", "custom-title"}, {"customTitle", "Long " + std::string("sk-") + kToken}}};
    ParsedTranscript whole;
    whole.title = redactSecrets("Long sk-" + kToken);
    whole.sessionId = fixtureUUID('b');
    whole.cwd = "/repo";
    for (int index = 1; index <= kTurns; ++index) {
        const std::string role = index % 2 == 1 ? "user" : "assistant";
        const std::string text = "turn " + std::to_string(index) + (index == 1 ? " KIV_API_TOKEN=" + kToken : "");
        records.push_back({{"type", role}, {"cwd", "/repo"}, {"timestamp", "t" + std::to_string(index)},
                           {"message", {{"content", json::array({{{"type", "text"}, {"text", text}}})}}}});
        records.push_back({{"type", "user"}, {"toolUseResult", {{"stdout", "out"}}}, {"message", {{"content", "x"}}}});
        whole.turns.push_back({{"id", std::to_string(index)}, {"role", role},
                               {"text", clipClaudeTurn(redactSecrets(text))}, {"timestamp", "t" + std::to_string(index)}});
    }
    whole.totalTurns = kTurns;
    whole.omittedTools = kTurns;
    const auto file = write("p/" + whole.sessionId + ".jsonl", records);

    const auto parsed = parseClaudeTranscript(file);

    EXPECT_EQ(parsed.totalTurns, static_cast<std::size_t>(kTurns));
    EXPECT_EQ(parsed.omittedTools, kTurns);
    EXPECT_EQ(parsed.title, whole.title);
    EXPECT_LT(parsed.turns.size(), static_cast<std::size_t>(kTurns)) << "every turn was kept";
    EXPECT_EQ(claudeHistorySlice(parsed.turns), claudeHistorySlice(whole.turns));
    ASSERT_TRUE(parsed.openingRequest.has_value());
    EXPECT_EQ(*parsed.openingRequest, whole.turns.front());
    EXPECT_EQ(claudeKickstartCopy(parsed), claudeKickstartCopy(whole));
}
