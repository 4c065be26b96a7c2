/*
 * Checks the text that claudeKickstartCopy builds from a ParsedTranscript for pasting into a new
 * session. Each test fills a transcript by hand, renders it and inspects the head block, the
 * quoted original request, the conversation or the length limit. Lengths are counted in graphemes,
 * and a brief that is cut may exceed its bound by the 13 characters of the truncation marker.
 */
#include <gtest/gtest.h>

#include "sessions/discovery/kickstart_brief.h"
#include "text/unicode_text.h"

namespace {

TranscriptTurn turn(const std::string& role, const std::string& text) { return {{"role", role}, {"text", text}}; }

TEST(KickstartBrief, HeadBlockNamesTheProviderAndUnknowns) {
    ParsedTranscript source;
    const std::string brief = claudeKickstartCopy(source, "cursor");
    EXPECT_EQ(brief,
              "# Kickstart: Cursor session\n\nRead-only export of a Cursor session. Continue this work here. Do not "
              "look for Cursor jsonl or session IDs to resume.\n\n- Workspace: (unknown)\n- Branch: (unknown)\n- "
              "Session: (unknown)\n\n## Conversation\n\n");
    // The unrecognised provider "other" gets the same wording as the default one, and the title
    // replaces the provider in the heading.
    source.omittedTools = 3;
    source.title = "Fix login";
    const std::string other = claudeKickstartCopy(source, "other");
    EXPECT_TRUE(other.starts_with("# Kickstart: Fix login\n\nRead-only export of a Claude Code session."));
    EXPECT_NE(other.find("\n- Tool calls omitted: 3\n\n"), std::string::npos);
}

TEST(KickstartBrief, TurnsThatFitKeepTheRequestOnce) {
    ParsedTranscript source;
    source.turns = {turn("user", "Build it"), turn("assistant", "Built."), turn("user", "Test it")};
    // The first user turn moves into its own section and must not appear again under the
    // conversation, which therefore opens with the assistant.
    const std::string brief = claudeKickstartCopy(source);
    const std::string expectedTail =
        "## Original request\n\nBuild it\n\n## Conversation\n\n**Assistant**\n\nBuilt.\n\n**You**\n\nTest it\n\n";
    EXPECT_TRUE(brief.ends_with(expectedTail)) << brief;
    EXPECT_EQ(brief.find("[Older"), std::string::npos);
}

TEST(KickstartBrief, TurnsThatDoNotFitKeepTheNewestAndTheRequest) {
    ParsedTranscript source;
    source.turns = {turn("user", "Original ask")};
    // Fifty turns of about 107 characters make some 5,300, well past the bound of 2000, so older
    // ones have to go.
    for (int i = 0; i < 50; ++i) source.turns.push_back(turn(i % 2 ? "user" : "assistant", "turn " + std::to_string(i) + std::string(100, '.')));
    const std::string brief = claudeKickstartCopy(source, "claude", 2000);
    EXPECT_NE(brief.find("## Original request\n\nOriginal ask"), std::string::npos);
    EXPECT_NE(brief.find("[Older assistant turns omitted to fit the clipboard. Original request kept.]"), std::string::npos);
    EXPECT_NE(brief.find("turn 49"), std::string::npos);
    EXPECT_EQ(brief.find("turn 0."), std::string::npos);
}

TEST(KickstartBrief, AnOversizedNewestTurnIsCutWithTheWhole) {
    ParsedTranscript source;
    source.turns = {turn("assistant", std::string(5000, 'z'))};
    const std::string brief = claudeKickstartCopy(source, "claude", 1000);
    // 1000 graphemes of brief plus 13 for the marker with its two newlines.
    EXPECT_EQ(unicode_text::graphemeCount(brief), 1013u);
    EXPECT_TRUE(brief.ends_with("\n[truncated]\n"));
    EXPECT_EQ(brief.find("## Original request"), std::string::npos);
}

TEST(KickstartBrief, NeverLongerThanTheBoundAndItsMarker) {
    ParsedTranscript source;
    // 60 turns of 8000 characters are 480,000, far over the default bound.
    for (int i = 0; i < 60; ++i) source.turns.push_back(turn(i % 2 ? "assistant" : "user", std::string(8000, 'a' + i % 26)));
    EXPECT_LE(unicode_text::graphemeCount(claudeKickstartCopy(source)), 100013u);
}

}  // namespace
