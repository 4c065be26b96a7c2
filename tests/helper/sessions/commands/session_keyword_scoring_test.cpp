// The pieces every session search hit is made of: the query tokenizer, the keyword scorer and its
// snippet window, the projection of a server hit, the score reader and the query escaping.

#include <gtest/gtest.h>

#include "http/query_escape.h"
#include "json/meeting_score.h"
#include "sessions/commands/list/session_keyword_scoring.h"

namespace {

using nlohmann::json;
using Tokens = std::vector<std::string>;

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
        EXPECT_NEAR(result.score, expected.score, 1e-12) << expected.haystack;
        EXPECT_EQ(result.snippet, expected.snippet) << expected.haystack;
    }
}

TEST(SessionKeywordScore, TheSnippetWindowStartsFortyCharactersBeforeTheFirstHit) {
    std::string text(2000, 'x');
    for (std::size_t n = 0; n < text.size(); n += 10) text[n] = 'a' + static_cast<char>(n / 10 % 26);
    text.replace(500, 6, "needle");
    // One word longer than the lead is cut where the window starts, and marked.
    EXPECT_EQ(scoreSessionKeyword({"needle"}, "", text).snippet, "…" + text.substr(460, 180) + "…");
    std::string tail(2000, 'y');
    tail.replace(1990, 6, "needle");
    EXPECT_EQ(scoreSessionKeyword({"needle"}, "", tail).snippet, "…" + tail.substr(1950));
    // Characters, not bytes: the window of a text in two-byte letters still starts 40 before.
    std::string accented;
    for (int n = 0; n < 100; ++n) accented += "é";
    accented += "needle";
    const std::string snippet = scoreSessionKeyword({"needle"}, "", accented).snippet;
    EXPECT_EQ(snippet, "…" + accented.substr(60 * 2));
    // A first token found only in the title starts the window at the beginning.
    EXPECT_EQ(scoreSessionKeyword({"title", "deep"}, "title", "start " + std::string(300, 'z') + " deep").snippet.substr(0, 6),
              "start ");
}

// A window that starts or ends inside a word leaves that word's piece out and says the text goes
// on; one that starts or ends at a break keeps its first and last word.
TEST(SessionKeywordScore, TheSnippetIsCutAtWordsWithAnEllipsisWhereTheTextGoesOn) {
    std::string blocks;
    for (int n = 0; n < 20; ++n) blocks += "abcdefghi ";
    const std::string longTail = "needle " + blocks;
    // One character of a megabyte, a letter and its combining accents, holds the window to its bytes.
    std::string endlessLetter = "a";
    for (int mark = 0; mark < 500000; ++mark) endlessLetter += "\xCC\x81";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Please analyze this codebase and tell me about the needle in it",
         "…this codebase and tell me about the needle in it"},
        {std::string(39, 'a') + " " + std::string(40, 'b') + "needle", "…" + std::string(40, 'b') + "needle"},
        {std::string(40, 'a') + " " + std::string(39, 'b') + "needle", "…" + std::string(39, 'b') + "needle"},
        {"The history https://example.com/page has the needle inside", "…https://example.com/page has the needle inside"},
        {longTail, longTail.substr(0, 176) + "…"},
        {"short needle", "short needle"},
        {"the needle " + endlessLetter + " after", "the needle…"},
    };
    for (const auto& [haystack, snippet] : cases)
        EXPECT_EQ(scoreSessionKeyword({"needle"}, "", haystack).snippet, snippet) << haystack;
}

// Wherever the progress says no more text can matter, the score and snippet of what has come are
// those of the whole haystack: every cut of every case is tried.
TEST(SessionKeywordProgress, OnceSettledMoreTextChangesNeitherScoreNorSnippet) {
    const std::string longProse(300, 'z');
    struct ProgressCase {
        std::string title;
        Tokens tokens;
        std::vector<std::string> body;
        bool settles;
    };
    const std::vector<ProgressCase> cases{
        {"Plan", {"ledger"}, {"opening words", "the ledger of receipts " + longProse, "ledger again", "tail"}, true},
        {"Ledger work", {"ledger"}, {"short", "lines", "only", longProse, "more"}, true},
        {"Plan", {"budget", "ledger"}, {"ledger first " + longProse, "then the budget", longProse, "end"}, true},
        {"Plan", {"budget", "ledger"}, {"budget here", "no second word", longProse}, false},
        {"Café", {"été", "café"}, {"ÉTÉ " + longProse, "Été encore", "ΟΔΟΣ final σ"}, true},
        {"Plan", {"ledger"}, {"line ends in a return\r", "\nledger " + longProse, "x"}, true},
        {"Plan", {"ledger"}, {"no hit at all", longProse, "still none"}, false},
    };
    for (const ProgressCase& c : cases) {
        const std::string start = c.title + "\nworkspace\n";
        std::string whole = start;
        for (std::size_t n = 0; n < c.body.size(); ++n) whole += (n == 0 ? "" : "\n") + c.body[n];
        const SessionKeywordResult full = scoreSessionKeyword(c.tokens, c.title, whole);

        SessionKeywordProgress progress(c.tokens, start);
        std::string sofar = start;
        for (std::size_t n = 0; n < c.body.size() && !progress.settled(); ++n) {
            const std::string piece = (n == 0 ? "" : "\n") + c.body[n];
            sofar += piece;
            progress.append(piece);
        }
        EXPECT_EQ(progress.settled(), c.settles) << c.title << " / " << c.body.front();
        if (!progress.settled()) continue;
        const SessionKeywordResult cut = scoreSessionKeyword(c.tokens, c.title, sofar);
        EXPECT_EQ(cut.score, full.score) << c.title << " / " << c.body.front();
        EXPECT_EQ(cut.snippet, full.snippet) << c.title << " / " << c.body.front();
        EXPECT_LT(sofar.size(), whole.size()) << "settled only at the end: " << c.body.front();
    }
}

TEST(SessionKeywordProgress, SettlesOnlyWithEveryTokenAndAWholeSnippetWindow) {
    const Tokens tokens{"budget", "ledger"};
    SessionKeywordProgress progress(tokens, "Plan\nworkspace\n");
    progress.append("the ledger");
    EXPECT_FALSE(progress.settled()) << "one token is still missing";
    progress.append("\nand the budget");
    EXPECT_FALSE(progress.settled()) << "the snippet window runs past the text";
    progress.append("\n" + std::string(200, 'x'));
    EXPECT_TRUE(progress.settled());
}

// The raw bytes may be passed over only when no body searched from them (strings decoded, credentials
// redacted, pictures noted, lower-cased) can hold a token.
TEST(SessionSearchRawText, MayHoldATokenUnlessTheBytesRuleItOut) {
    const std::vector<std::tuple<Tokens, std::string, bool>> cases{
        {{"ledger"}, R"({"text":"the ledger"})", true},
        {{"ledger"}, R"({"text":"THE LEDGER"})", true},
        {{"ledger"}, R"({"text":"the books"})", false},
        {{"ledger", "budget"}, R"({"text":"a Budget"})", true},
        {{"ledger"}, R"({"text":"the \u004cedger"})", true},
        {{"kin"}, "{\"text\":\"\xE2\x84\xAAin\"}", true},
        {{"ice"}, "{\"text\":\"\xC4\xB0" "ce\"}", true},
        {{"café"}, R"({"text":"CAFÉ"})", true},
        {{"ledger"}, R"({"text":"led\nger"})", false},
        // The texts the search writes into the body itself: a picture's note and the mark of a credential.
        {{"attached"}, R"({"content":[{"type":"image"}]})", true},
        {{"image"}, R"({"content":[{"type":"image_url"}]})", true},
        {{"redacted"}, R"({"text":"KIV_API_TOKEN=abc"})", true},
        {{"acted"}, R"({"text":"sk-ant-api03-abcdefgh"})", true},
        {{"deployment"}, R"({"content":[{"type":"image"}],"text":"KIV_API_TOKEN=abc"})", false},
    };
    for (const auto& [tokens, raw, may] : cases) EXPECT_EQ(sessionJSONTextMayHoldAToken(tokens, raw), may) << raw;
}

TEST(SessionSearchHits, ProjectTheServersHitWithDefaults) {
    EXPECT_EQ(sessionSearchHitProjection({{"name", "only a name"}}), std::nullopt);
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
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ((*full)["id"], "s1");
    EXPECT_EQ((*full)["name"], "");
    EXPECT_EQ((*full)["workspace"], "acme");
    EXPECT_EQ((*full)["state"], "waiting");
    EXPECT_EQ((*full)["status"], "waiting");
    EXPECT_EQ((*full)["match"], "both");
    EXPECT_EQ((*full)["score"], 0.8);
    EXPECT_EQ((*full)["semanticScore"], 0.61);
    EXPECT_EQ((*full)["reachable"], false);
    EXPECT_EQ((*full)["alive"], false);
    EXPECT_EQ((*full)["agentState"], "idle");

    const auto bare = sessionSearchHitProjection({{"id", "s2"}, {"provider", 7}, {"keywordScore", "0.5"}});
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ((*bare)["provider"], "claude");
    EXPECT_EQ((*bare)["match"], "keyword");
    EXPECT_EQ((*bare)["state"], "recent");
    EXPECT_EQ((*bare)["keywordScore"], 0.5);
    EXPECT_EQ((*bare)["score"], 0.5);
    EXPECT_EQ((*bare)["createdAt"], "");
}

TEST(SessionSearchHits, ScoresReadNumbersAndNumericTextsOnly) {
    const std::vector<std::pair<json, double>> cases{
        {0.25, 0.25}, {3, 3}, {"0.5", 0.5}, {"1e-1", 0.1}, {" 0.5", 0}, {"0.5 ", 0}, {"abc", 0},
        {"nan", 0},   {"inf", 0}, {"1e999", 0}, {true, 0}, {nullptr, 0}, {json::array(), 0}};
    for (const auto& [value, score] : cases) EXPECT_DOUBLE_EQ(meetingScore(&value), score) << value.dump();
    EXPECT_EQ(meetingScore(nullptr), 0);
}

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
