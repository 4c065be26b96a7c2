// The archive's pure rules: the date check, the snippet cleaner, the tolerant word match with its
// bounded edit distance, counting and cutting matches in a chat, and the chat topic.

#include <gtest/gtest.h>

#include "meetings/archive/archive_matching.h"
#include "meetings/archive/archive_text.h"
#include "meetings/archive/archive_topic.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

// Calls the archive's matching, cleaning and topic functions directly, without a server, and
// compares their results with worked cases. Chats are built from exchanges made here and go to the
// match counter and the topic builder, while plain strings go to the date check, the cleaner and
// the fuzzy match. The edit distance takes text already split into graphemes. No state is shared,
// so the tests can run in any order.
json archiveExchange(const std::string& role, const std::string& content) {
    return {{"role", role}, {"content", content}};
}

TEST(ArchiveText, DateStringIsFourTwoTwoAsciiDigitsAndNothingElse) {
    // The form alone counts, so month 13 passes. Arabic-Indic digits are refused, and so is a
    // trailing space or newline.
    const std::pair<std::string, bool> cases[] = {
        {"2026-08-30", true},   {"2026-13-45", true},  {"2026-8-30", false},   {"26-08-30", false},
        {"2026/08/30", false},  {"2026-08-30 ", false}, {"2026-08-30\n", false}, {"", false},
        {"٢٠٢٦-08-30", false}, {"2026-08-3x", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(isArchiveDateString(text), expected) << text;
}

TEST(ArchiveText, SnippetKeepsOnlyTheProseOfTheStoredChat) {
    // The record breaks off inside the content string, without closing quote or brackets, so the
    // cleaner cannot rely on parsing it as JSON.
    const std::string record = R"({"sessionId": "s1", "exchanges": [ { "role": "user", "content": "Alright, so our stroller, the inner wall of the tire)";
    // With two content markers, the text after the last one is kept. A backslash followed by n
    // becomes a space, while a real line break stays. Quotes, colons and commas are stripped at
    // the ends, but the commas inside the prose remain.
    const std::pair<std::string, std::string> cases[] = {
        {record, "Alright, so our stroller, the inner wall of the tire"},
        {"plain prose with no json", "plain prose with no json"},
        {R"(x "content": "first part "content": "second part)", "second part"},
        {"see [the list]", "see the list"},
        {"{", ""},
        {"\\n", ""},
        {"line one\\nline two", "line one line two"},
        {"real\nbreak", "real\nbreak"},
        {"a   b    c", "a b c"},
        {"\"',: quoted :,'\"", "quoted"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(cleanedSnippet(text), expected) << text;
}

std::vector<std::string> archiveChars(const std::string& text) { return unicode_text::graphemes(text); }

TEST(ArchiveMatching, EditDistanceGivesUpOnceAWholeRowPassesTheLimit) {
    struct Case { std::string first, second; std::size_t limit, expected; };
    // Once a whole row exceeds the limit, the result is limit + 1 and not the true distance. For
    // abc and xyz with limit 1, the second row is 2 2 2 3, so the answer is 2 although the
    // distance is 3. An empty side returns the other's length even above the limit. The accented
    // letter counts as one character, hence 1 for café and cafe.
    const Case cases[] = {
        {"strolller", "stroller", 2, 1}, {"abc", "xyz", 1, 2},       {"saturday", "sunday", 5, 3},
        {"saturday", "sunday", 1, 2},    {"", "sunday", 0, 6},        {"abc", "", 1, 3},
        {"café", "cafe", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(archiveChars(c.first), archiveChars(c.second), c.limit), c.expected)
            << c.first << " / " << c.second;
    }
}

TEST(ArchiveMatching, FuzzyMatchForgivesTyposOnlyInLongQueries) {
    struct Case { std::string text, query; bool expected; };
    // Short queries must occur exactly: bat does not find cat. At seven letters one edit is
    // forgiven, so meating matches, but the swapped letters in meetnig cost two and fail. Case is
    // not folded here, as PSI shows, so a caller has to do that first. meet1ng is one edit from
    // meeting and still must not match.
    const Case cases[] = {
        {"the urban glide double", "doubble", true},
        {"the stroller has a flat tire", "helicopter", false},
        {"the cat sat", "bat", false},
        {"the cat sat", "cat", true},
        {"psi readings", "psi", true},
        {"PSI readings", "psi", false},
        {"meeting notes", "meetnig", false},
        {"meeting notes", "meating", true},
        {"the calendar briefing", "calender", true},
        {"meet1ng notes", "meeting", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fuzzyMatches(c.text, c.query), c.expected) << c.text << " / " << c.query;
}

TEST(ArchiveMatching, CountsEveryOccurrenceInEveryRoleIgnoringCase) {
    const json chat = json::array({archiveExchange("user", "My stroller is a good stroller, really."),
                                   archiveExchange("assistant", "Tell me about the wheel."),
                                   archiveExchange("user", "The stroller wheel squeaks.")});
    EXPECT_EQ(archiveChatMatches(chat, "STROLLER").count, 3);
    const ArchiveChatMatch wheel = archiveChatMatches(chat, "Wheel");
    EXPECT_EQ(wheel.count, 2);
    EXPECT_NE(wheel.snippet.find("wheel"), std::string::npos);
    EXPECT_EQ(archiveChatMatches(chat, "helicopter").count, 0);
    EXPECT_EQ(archiveChatMatches(chat, "helicopter").snippet, "");
    // An empty query would be found at each position, so it is defined as no match.
    EXPECT_EQ(archiveChatMatches(chat, "").count, 0);
    // Occurrences do not overlap: the search resumes after a match, giving positions 0 and 2 and
    // not three hits.
    EXPECT_EQ(archiveChatMatches(json::array({archiveExchange("user", "aaaa")}), "aa").count, 2);
    // An exchange with non-text content is skipped, and the one after it is still counted.
    EXPECT_EQ(archiveChatMatches(json::array({{{"content", 5}}, archiveExchange("user", "aa")}), "aa").count, 1);
}

TEST(ArchiveMatching, SnippetWindowCarriesEllipsesOnlyWhereTextWasCut) {
    const std::string tail(290, 'x');
    // The match starts at 10, less than 60 characters in, so the window begins at the text's start
    // without an ellipsis. It ends 90 characters after the match.
    const ArchiveChatMatch early = archiveChatMatches(json::array({archiveExchange("user", "0123456789key" + tail)}), "key");
    EXPECT_EQ(early.snippet, "0123456789key" + std::string(90, 'x') + "…");

    const std::string side(100, 'y');
    // key starts at 101, so the window opens at 41 and holds 59 y and a space before it. After it
    // come a space and 89 y, again 90 characters, with both ends cut.
    const ArchiveChatMatch middle = archiveChatMatches(json::array({archiveExchange("user", side + " key " + side)}), "KEY");
    EXPECT_EQ(middle.snippet, "…" + std::string(59, 'y') + " key " + std::string(89, 'y') + "…");
}

TEST(ArchiveMatching, PositionsFoundLowerCasedMapOntoTheStoredText) {
    // "İ" lower-cases to two code points and "e" with a combining accent is one character, so a
    // byte offset of the lower-cased text would cut the stored one elsewhere.
    const std::string content = std::string(70, 'a') + "İİİ Cafe\u0301 " + std::string(100, 'b');
    // Counted in characters, the match starts at 70 + 3 + 1 = 74. Sixty back is 14, which leaves
    // 56 of the 70 a's. The match is four characters long, and the 90 after it are a space and 89
    // b's.
    const ArchiveChatMatch match = archiveChatMatches(json::array({archiveExchange("user", content)}), "CAFE\u0301");
    EXPECT_EQ(match.count, 1);
    EXPECT_EQ(match.snippet, "…" + std::string(56, 'a') + "İİİ Cafe\u0301 " + std::string(89, 'b') + "…");
    EXPECT_TRUE(unicode_text::isValidUTF8(match.snippet));
}

TEST(ArchiveMatching, FuzzySnippetOfAnEarlierExchangeIsKept) {
    // The misspelt word matches just by the fuzzy rule, which adds 1 to the two exact hits of the
    // last exchange. Such a match gives the first 150 characters without an ellipsis, and the
    // later exact hits must not replace that snippet.
    const std::string first = "we talked about the calender " + std::string(200, 'z');
    const json chat = json::array({archiveExchange("user", first), archiveExchange("assistant", "ok"),
                                   archiveExchange("user", "calendar and calendar")});
    const ArchiveChatMatch match = archiveChatMatches(chat, "calendar");
    EXPECT_EQ(match.count, 3);
    EXPECT_EQ(match.snippet, unicode_text::graphemePrefix(first, 150));
}

TEST(ArchiveTopic, MostFrequentUserWordsFirstWithoutFillerOrAssistantWords) {
    // The user says stroller three times and warranty twice. wheel, frame and card tie at one, so
    // first appearance decides and card falls outside the default of four words.
    const json chat = json::array({
        archiveExchange("user", "Alright, the stroller warranty. The stroller wheel, stroller frame, warranty card."),
        archiveExchange("assistant", "Receipt receipt receipt."),
    });
    EXPECT_EQ(archiveChatTopic(chat), "stroller · warranty · wheel · frame");
    const json skill = json::array({archiveExchange(
        "user", "Alright, I want you to run the good morning skill and give me the calendar briefing for today.")});
    EXPECT_EQ(archiveChatTopic(skill), "good · morning · skill · calendar");
    // Frequency outranks position: bbbb occurs three times, cccc twice, and aaaa comes last
    // although it is seen first.
    const json order = json::array({archiveExchange("user", "aaaa bbbb bbbb cccc bbbb cccc")});
    EXPECT_EQ(archiveChatTopic(order), "bbbb · cccc · aaaa");
    EXPECT_EQ(archiveChatTopic(order, 0), "");
    EXPECT_EQ(archiveChatTopic(order, 10), "bbbb · cccc · aaaa");
}

TEST(ArchiveTopic, WordsAreLowerCasedHyphenatedAndLongEnough) {
    // Plurals are not merged, so strollers counts apart from the two spellings of stroller.
    // Hyphens stay inside a word but are stripped at its ends, which makes -wheel- and wheel one
    // word with count 2.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"okay the and yes cat dog", ""},
        {"Strollers stroller STROLLER", "stroller · strollers"},
        {"a follow-up --- -wheel- wheel", "wheel · follow-up"},
    };
    for (const auto& [content, expected] : cases) {
        EXPECT_EQ(archiveChatTopic(json::array({archiveExchange("user", content)})), expected) << content;
    }
    EXPECT_EQ(archiveChatTopic(json::array()), "");
    // Pins the size of the filler list, so adding or removing a word means changing this number
    // too.
    EXPECT_EQ(archiveTopicStopwords().size(), 208u);
}

}  // namespace
