// The pieces every session search hit is made of: the query tokenizer, the keyword scorer and its
// snippet window, the projection of a server hit, the score reader and the query escaping.

#include <gtest/gtest.h>

#include "context/query_escape.h"
#include "meetings/meeting_score.h"
#include "sessions/commands/session_keyword_scoring.h"

namespace {

using nlohmann::json;
using Tokens = std::vector<std::string>;

// Dots, hyphens, underscores and slashes all split words, so "2.0" falls apart into the single
// characters 2 and 0, and both are dropped. A repeated word keeps its first position. Lowering
// comes before the comparison of repeats and covers accented letters, so "ÉTÉ" and "été" give one
// token.
TEST(SessionQueryTokens, SplitLowerAndDropShortStopAndRepeatedWords) {
    const std::vector<std::pair<std::string, Tokens>> cases{
        {"Plan in Budget vs Actuals", {"plan", "budget", "actuals"}},
        {"ops", {"ops"}},
        {"a b c", {}},
        {"The the THE", {}},
        {"snake_case-name 2.0", {"snake", "case", "name"}},
        {"beta alpha beta", {"beta", "alpha"}},
        {"Café ÉTÉ/été", {"café", "été"}},
        {"٣٣ 日本", {"٣٣", "日本"}},
    };
    for (const auto& [query, tokens] : cases) EXPECT_EQ(tokenizeSessionQuery(query), tokens) << query;
}

TEST(SessionKeywordScore, CoverageTitleShareAndTheirThresholds) {
    struct ScoreCase {
        Tokens tokens;
        std::string title;
        std::string haystack;
        double score;
        std::string snippet;
    };
    const std::vector<ScoreCase> cases{
        {{"billing", "export"}, "Release notes summary", "Release notes summary\nFix the billing export", 0.65,
         "Release notes summary Fix the billing export"},
        {{"alpha", "beta"}, "alpha plan", "alpha plan\nnotes", 0.5, "alpha plan notes"},
        {{"alpha", "beta", "gamma"}, "plan", "plan\nalpha", 0, ""},
        {{"alpha", "beta", "gamma"}, "alpha plan", "other text", 1.0 / 3.0, "other text"},
        {{"alpha", "beta"}, "Alpha Beta", "Alpha Beta", 1, "Alpha Beta"},
        {{}, "alpha", "alpha", 0, ""},
        {{"zeta"}, "alpha", "alpha", 0, ""},
    };
    for (const ScoreCase& expected : cases) {
        const SessionKeywordResult result = scoreSessionKeyword(expected.tokens, expected.title, expected.haystack);
        // The score is a sum of floating-point products, so it is compared with a tolerance.
        EXPECT_NEAR(result.score, expected.score, 1e-12) << expected.haystack;
        EXPECT_EQ(result.snippet, expected.snippet) << expected.haystack;
    }
}

TEST(SessionKeywordScore, TheSnippetWindowStartsFortyCharactersBeforeTheFirstHit) {
    std::string text(2000, 'x');
    // A changing letter at every tenth place makes a window that starts a few characters off
    // compare unequal.
    for (std::size_t n = 0; n < text.size(); n += 10) text[n] = 'a' + static_cast<char>(n / 10 % 26);
    text.replace(500, 6, "needle");
    // The hit at 500 starts the window at 460, and 180 characters are taken.
    EXPECT_EQ(scoreSessionKeyword({"needle"}, "", text).snippet, text.substr(460, 180));
    std::string tail(2000, 'y');
    tail.replace(1990, 6, "needle");
    // The hit at 1990 starts the window at 1950, and the text ends after 50 characters, so the
    // snippet is shorter than 180.
    EXPECT_EQ(scoreSessionKeyword({"needle"}, "", tail).snippet, tail.substr(1950));
    // Characters, not bytes: the window of a text in two-byte letters still starts 40 before.
    std::string accented;
    for (int n = 0; n < 100; ++n) accented += "é";
    accented += "needle";
    const std::string snippet = scoreSessionKeyword({"needle"}, "", accented).snippet;
    // The hit is character 100, so the window starts at character 60, which is byte 120.
    EXPECT_EQ(snippet, accented.substr(60 * 2));
    // A first token found only in the title starts the window at the beginning.
    EXPECT_EQ(scoreSessionKeyword({"title", "deep"}, "title", "start " + std::string(300, 'z') + " deep").snippet.substr(0, 6),
              "start ");
}

TEST(SessionSearchHits, ProjectTheServersHitWithDefaults) {
    EXPECT_EQ(sessionSearchHitProjection({{"name", "only a name"}}), std::nullopt);
    // A blank session_id refuses the hit; the usable "abc" in id does not replace it.
    EXPECT_EQ(sessionSearchHitProjection({{"session_id", "   "}, {"id", "abc"}}), std::nullopt);

    const auto full = sessionSearchHitProjection({{"session_id", " s1 "},
                                                  {"id", "other"},
                                                  {"display_label", ""},
                                                  {"custom_title", "Custom"},
                                                  {"project", "/Users/x/work/acme"},
                                                  {"workspace", "ignored"},
                                                  {"state", "waiting"},
                                                  {"status", "running"},
                                                  {"match", "both"},
                                                  {"keywordScore", 0.8},
                                                  {"semanticScore", "0.61"},
                                                  {"reachable", true},
                                                  {"alive", "yes"},
                                                  {"agent_state", "idle"}});
    // Stops the test here if there is no hit, since the lines below dereference the optional.
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ((*full)["id"], "s1");
    // An empty display_label still counts as given, so custom_title is not used.
    EXPECT_EQ((*full)["name"], "");
    // The last folder of project wins over the workspace field.
    EXPECT_EQ((*full)["workspace"], "acme");
    EXPECT_EQ((*full)["state"], "waiting");
    // The status follows state, not the server's own status field.
    EXPECT_EQ((*full)["status"], "waiting");
    EXPECT_EQ((*full)["match"], "both");
    EXPECT_EQ((*full)["score"], 0.8);
    EXPECT_EQ((*full)["semanticScore"], 0.61);
    EXPECT_EQ((*full)["reachable"], false);
    EXPECT_EQ((*full)["alive"], false);
    EXPECT_EQ((*full)["agentState"], "idle");

    const auto bare = sessionSearchHitProjection({{"id", "s2"}, {"provider", 7}, {"keywordScore", "0.5"}});
    ASSERT_TRUE(bare.has_value());
    // A provider that is not a text falls back to the default.
    EXPECT_EQ((*bare)["provider"], "claude");
    EXPECT_EQ((*bare)["match"], "keyword");
    EXPECT_EQ((*bare)["state"], "recent");
    EXPECT_EQ((*bare)["keywordScore"], 0.5);
    EXPECT_EQ((*bare)["score"], 0.5);
    EXPECT_EQ((*bare)["createdAt"], "");
}

// A text must be a finite number from its first to its last character: blanks on either side,
// "nan", "inf" and "1e999", which is too large for a double, all read as 0. The JSON value true
// does not count as 1.
TEST(SessionSearchHits, ScoresReadNumbersAndNumericTextsOnly) {
    const std::vector<std::pair<json, double>> cases{
        {0.25, 0.25}, {3, 3}, {"0.5", 0.5}, {"1e-1", 0.1}, {" 0.5", 0}, {"0.5 ", 0}, {"abc", 0},
        {"nan", 0},   {"inf", 0}, {"1e999", 0}, {true, 0}, {nullptr, 0}, {json::array(), 0}};
    for (const auto& [value, score] : cases) EXPECT_DOUBLE_EQ(meetingScore(&value), score) << value.dump();
    EXPECT_EQ(meetingScore(nullptr), 0);
}

// A space becomes %20 and a plus sign %2B, so neither can be taken for the other. The emoji is a
// symbol, not a letter, so its four UTF-8 bytes are escaped, while the combining accent after "e"
// stays. The invalid byte FF is replaced by U+FFFD, whose bytes are EF BF BD.
TEST(QueryEscape, KeepsLettersMarksAndNumbersOfAnyScript) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a b/c?d", "a%20b%2Fc%3Fd"},
        {"x+y&z=1", "x%2By%26z%3D1"},
        {"café-2.0_~", "café-2.0_~"},
        {"100%", "100%25"},
        {"", ""},
        {"é٣", "é٣"},
        {"e\xCC\x81", "e\xCC\x81"},
        {"😀", "%F0%9F%98%80"},
        {"bad\xFF", "bad%EF%BF%BD"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(queryEscape(text), escaped) << text;
}

}  // namespace
