// Regular expressions as the helper's patterns use them: groups with byte offsets into UTF-8,
// options, replacement templates, whole-text matches and patterns that do not compile.

#include "text/text_regex.h"

#include <gtest/gtest.h>

#include "frame/helper_error.h"

namespace {

TEST(TextRegex, FirstMatchGivesGroupsWithByteOffsetsIntoNonAsciiText) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e, J\xC3\xBCrgen: 42 \xE2\x82\xAC";  // "Grüße, Jürgen: 42 €"
    const auto match = TextRegex("(\\p{L}+): (\\d+)").firstMatch(text);
    ASSERT_TRUE(match);
    ASSERT_EQ(match->groups.size(), 3u);
    const std::size_t name = text.find("J\xC3\xBCrgen");
    EXPECT_EQ(match->whole().begin, name);
    EXPECT_EQ(match->whole().end, text.find(" \xE2\x82\xAC"));
    EXPECT_EQ(match->groups[1]->begin, name);
    EXPECT_EQ(match->groups[1]->end, name + 7);
    EXPECT_EQ(match->group(1), "J\xC3\xBCrgen");
    EXPECT_EQ(match->groups[2]->begin, text.find("42"));
    EXPECT_EQ(match->group(2), "42");
    EXPECT_EQ(match->group(3), std::nullopt);
}

TEST(TextRegex, GroupThatTookNoPartIsEmpty) {
    const auto match = TextRegex("(a)|(b)").firstMatch("xb");
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->groups[1]);
    EXPECT_EQ(match->group(1), std::nullopt);
    EXPECT_EQ(match->group(2), "b");
    EXPECT_FALSE(TextRegex("(a)|(b)").firstMatch("xyz"));
}

TEST(TextRegex, AllMatchesUseUnicodeDigitsAndRunLeftToRight) {
    const std::string text = "a1 b22 c\xD9\xA3";  // the last digit is Arabic-Indic three
    const auto matches = TextRegex("\\d+").allMatches(text);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].whole().text, "1");
    EXPECT_EQ(matches[1].whole().text, "22");
    EXPECT_EQ(matches[1].whole().begin, 4u);
    EXPECT_EQ(matches[2].whole().text, "\xD9\xA3");
    EXPECT_EQ(matches[2].whole().begin, 8u);
    EXPECT_EQ(matches[2].whole().end, 10u);
    EXPECT_TRUE(TextRegex("\\d+").allMatches("none").empty());
}

TEST(TextRegex, CaseInsensitiveOptionAndInlineFlag) {
    const TextRegex email("[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}", {.caseInsensitive = true});
    EXPECT_EQ(email.replaceAll("mail Ann.Lee@Example.COM or bob@x.io now", "<redacted-email>"),
              "mail <redacted-email> or <redacted-email> now");
    EXPECT_FALSE(TextRegex("[A-Z]+@[A-Z]+\\.[A-Z]{2,}").firstMatch("bob@x.io"));
    const TextRegex bearer("(?i)bearer\\s+[A-Za-z0-9._\\-]{16,}");
    EXPECT_EQ(bearer.replaceAll("Authorization: BEARER abcdefgh12345678.x", "[redacted]"), "Authorization: [redacted]");
}

TEST(TextRegex, AnchorsMatchLinesOnlyWhenAsked) {
    const std::string service =
        "environment = {\n\t\tPATH => /usr/bin\n\t\tKIV_PROFILE_PATH => /Users/a b/profile  \n}\n";
    const std::string valuePattern = "^\\s*" + TextRegex::escapedPattern("KIV_PROFILE_PATH") + "\\s*=>\\s*(.+?)\\s*$";
    for (const auto& regex : {TextRegex("(?m)" + valuePattern), TextRegex(valuePattern, {.anchorsMatchLines = true})}) {
        const auto match = regex.firstMatch(service);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->group(1), "/Users/a b/profile");
    }
    EXPECT_FALSE(TextRegex(valuePattern).firstMatch(service));

    const auto pid = TextRegex("(?m)^\\s*pid\\s*=\\s*(\\d+)\\s*$").firstMatch("state = running\n\tpid = 4242\n");
    ASSERT_TRUE(pid);
    EXPECT_EQ(pid->group(1), "4242");
}

TEST(TextRegex, DotMatchesLineBreaksOnlyWhenAsked) {
    EXPECT_FALSE(TextRegex("a.b").firstMatch("a\nb"));
    EXPECT_TRUE(TextRegex("a.b", {.dotMatchesLineSeparators = true}).firstMatch("a\nb"));
}

TEST(TextRegex, ReplaceAllFillsGroupReferences) {
    EXPECT_EQ(TextRegex("(\\w+)=(\\w+)").replaceAll("a=1, b=2", "$2:$1"), "1:a, 2:b");
    EXPECT_EQ(TextRegex("\\s+").replaceAll(" a \t\n b\xE3\x80\x80" "c ", " "), " a b c ");
    EXPECT_EQ(TextRegex("<[^>]+>").replaceAll("no tags", " "), "no tags");
    EXPECT_EQ(TextRegex("(x)").replaceAll("x", "\\$1"), "$1");
    EXPECT_THROW(TextRegex("(x)").replaceAll("x", "$3"), HelperError);
}

TEST(TextRegex, MatchesWholeTextOnly) {
    struct Case {
        std::string pattern;
        std::string text;
        bool whole;
    };
    const Case cases[] = {
        {"[a-z]+", "abc", true},
        {"[a-z]+", "abc1", false},
        {"^\\d{4}-\\d{2}$", "2026-13", true},
        {"^\\d{4}-\\d{2}$", "2026-13\n", false},
        {"^vu_[0-9a-f]{24}$", "vu_0123456789abcdef01234567", true},
        {"^vu_[0-9a-f]{24}$", "clear-stranded", false},
        {"^[A-Za-z0-9][A-Za-z0-9._:/-]*$", "llama3.1:8b", true},
        {"^[A-Za-z0-9][A-Za-z0-9._:/-]*$", "-llama", false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(TextRegex(item.pattern).matchesWhole(item.text), item.whole) << item.pattern << " " << item.text;
    }
}

TEST(TextRegex, EscapedPatternMatchesTheLiteralExactly) {
    const std::string literal = "a.b*c(1)[x]{2}$^|\\?+ \xC3\xA9/\"label\"";
    const TextRegex regex(TextRegex::escapedPattern(literal));
    EXPECT_TRUE(regex.matchesWhole(literal));
    EXPECT_FALSE(regex.matchesWhole("aXb*c(1)[x]{2}$^|\\?+ \xC3\xA9/\"label\""));
}

TEST(TextRegex, InvalidPatternIsRefused) {
    for (const char* pattern : {"(", "[a-", "a{2,1}", "\\"}) {
        EXPECT_FALSE(TextRegex::compile(pattern)) << pattern;
        try {
            TextRegex regex(pattern);
            ADD_FAILURE() << "compiled " << pattern;
        } catch (const HelperError& error) {
            EXPECT_NE(std::string(error.what()).find("is not valid"), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(TextRegex::compile("^\\d{4}-\\d{2}$"));
}

TEST(TextRegex, IllFormedInputIsMatchedAsItsRepairedForm) {
    const auto match = TextRegex("x(.)").firstMatch("\xFF" "x\xFE");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->whole().begin, 3u);  // after the three bytes of U+FFFD
    EXPECT_EQ(match->group(1), "\xEF\xBF\xBD");
}

TEST(TextRegex, MovedRegexKeepsWorking) {
    std::optional<TextRegex> compiled = TextRegex::compile("b+");
    ASSERT_TRUE(compiled);
    TextRegex moved = std::move(*compiled);
    EXPECT_EQ(moved.replaceAll("abbbc", "-"), "a-c");
}

// One conversion of a text serves every search over it: each resumes wherever it is asked, finds
// the first match from there in byte offsets, and still reads the text before as context.
TEST(RegexSearch, ResumesAnywhereInOneSubjectWithTheTextBeforeAsContext) {
    const std::string text = "caf\xC3\xA9 ab xab ab";
    const RegexSubject subject(text);
    const TextRegex word("\\bab");
    RegexSearch search(word, subject);
    EXPECT_EQ(search.firstMatchFrom(0), (std::pair<std::size_t, std::size_t>{6, 8}));
    EXPECT_EQ(search.firstMatchFrom(8), (std::pair<std::size_t, std::size_t>{13, 15}));
    // The "ab" of "xab" is no word's start, though the search begins there.
    EXPECT_EQ(search.firstMatchFrom(10), (std::pair<std::size_t, std::size_t>{13, 15}));
    EXPECT_EQ(search.firstMatchFrom(6), (std::pair<std::size_t, std::size_t>{6, 8}));
    EXPECT_EQ(search.firstMatchFrom(15), std::nullopt);
    RegexSearch maybeEmpty(TextRegex("x|"), subject);
    EXPECT_EQ(maybeEmpty.firstMatchFrom(8), (std::pair<std::size_t, std::size_t>{8, 8}));
    EXPECT_EQ(maybeEmpty.firstMatchFrom(8), (std::pair<std::size_t, std::size_t>{8, 8}));
    EXPECT_EQ(maybeEmpty.firstMatchFrom(9), (std::pair<std::size_t, std::size_t>{9, 10}));
    EXPECT_EQ(RegexSubject("bad \xFF").text(), "bad \xEF\xBF\xBD");
}

}  // namespace
