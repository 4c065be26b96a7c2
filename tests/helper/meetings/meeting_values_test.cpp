// The meeting values every reply is built from: counts and scores read from loosely typed answers,
// the session id check and its two escapings, the meeting rows and their projections, the memory
// and thread search hit, and the clamped list limits.

#include <gtest/gtest.h>

#include "context/context_search_hit.h"
#include "meetings/library/meeting_library_commands.h"
#include "meetings/library/meeting_rows.h"
#include "json/meeting_score.h"
#include "meetings/library/meeting_session_id.h"

namespace {

using nlohmann::json;

// A value of any JSON type, or nothing (the member is absent).
std::int64_t countOf(const std::optional<json>& value) { return meetingCount(value ? &*value : nullptr); }
// A null pointer tells the reader that the member is absent, which is a different input from a
// JSON null. Both must give zero.
double scoreOf(const std::optional<json>& value) { return meetingScore(value ? &*value : nullptr); }

}  // namespace

// Fractions are cut toward zero, so 7.9 gives 7 and -2.9 gives -2. A text must be a whole integer
// from its first to its last character: a sign is fine, but a leading space, a unit or a decimal
// point gives 0. A number too large for 64 bits also gives 0 instead of the nearest limit.
// INT64_MAX must come back exactly, which rules out a detour through double, where it would round
// up to 2^63.
TEST(MeetingCount, ReadsNumbersAndDigitTextsAndGivesZeroForAnythingElse) {
    const std::pair<std::optional<json>, std::int64_t> cases[] = {
        {json(7), 7},
        {json("7"), 7},
        {json("+7"), 7},
        {json("-3"), -3},
        {json(7.9), 7},
        {json(2.9), 2},
        {json(-2.9), -2},
        {json(7.0), 7},
        {std::nullopt, 0},
        {json(nullptr), 0},
        {json("7 minutes"), 0},
        {json(" 7"), 0},
        {json("7.5"), 0},
        {json(true), 0},
        {json::array({7}), 0},
        {json{{"n", 7}}, 0},
        {json(1e300), 0},
        {json("99999999999999999999"), 0},
        {json(INT64_MAX), INT64_MAX},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(countOf(value), expected) << (value ? value->dump() : "absent");
    }
}

// Texts may use an exponent, so "-1e2" is -100, but the whole text must be the number. "nan" and
// "inf" are refused, and "1e999", too large for a double, gives 0 as well, so a score read from
// text stays finite and can be compared and sorted.
TEST(MeetingScore, ReadsNumbersAndNumberTextsAndGivesZeroForAnythingElse) {
    const std::pair<std::optional<json>, double> cases[] = {
        {json(0.75), 0.75}, {json(2), 2.0},         {json("0.5"), 0.5},     {json("-1e2"), -100.0},
        {json("nan"), 0.0}, {json("inf"), 0.0},     {json("1e999"), 0.0},   {json("0.5x"), 0.0},
        {json(""), 0.0},    {json(" 0.5"), 0.0},    {std::nullopt, 0.0},    {json(nullptr), 0.0},
        {json(true), 0.0},  {json::array(), 0.0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(scoreOf(value), expected) << (value ? value->dump() : "absent");
    }
}

TEST(MeetingSessionID, AcceptsLettersMarksDigitsColonsUnderscoresAndHyphensOf3To96Characters) {
    // Length is counted in characters as a reader sees them, not in bytes or code points: "e" plus
    // a combining accent, twice, is two characters and too short, while one such pair plus "ab"
    // makes three. Letters and digits of other scripts pass. A final newline, a percent sign and a
    // cut-off UTF-8 sequence all fail. The literals are split after \x81 because a following "e"
    // or "a" would be read as another hex digit.
    const std::pair<std::string, bool> cases[] = {
        {"ab", false},
        {"abc", true},
        {std::string(96, 'a'), true},
        {std::string(97, 'a'), false},
        {"meeting_1789_abc", true},
        {"meeting:2026-08-27", true},
        {"réunion-été", true},
        {"e\xCC\x81" "e\xCC\x81", false},  // two characters, four code points
        {"e\xCC\x81" "ab", true},
        {"会議１２３", true},
        {"a/b/c", false},
        {"a.b.c", false},
        {"a b c", false},
        {"abc\n", false},
        {"abc%2F", false},
        {"abc\xC3", false},
        {"", false},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(validSessionID(id), expected) << id;
}

// The two escapings differ only in the colon. Hyphens and underscores stay as they are, and other
// letters are escaped byte by byte in UTF-8, so "é" becomes %C3%A9.
TEST(MeetingSessionID, EscapesColonsForCorrectionsAndKeepsThemForTheReviewRoutes) {
    EXPECT_EQ(escapedSessionID("meeting:1_a-b"), "meeting%3A1_a-b");
    EXPECT_EQ(escapedSessionIDKeepingColons("meeting:1_a-b"), "meeting:1_a-b");
    EXPECT_EQ(escapedSessionID("réunion"), "r%C3%A9union");
    EXPECT_EQ(escapedSessionIDKeepingColons("réunion"), "r%C3%A9union");
    // Dots and slashes are escaped too, so an id holding "/../" stays one path segment and cannot
    // lead to another route.
    EXPECT_EQ(escapedSessionIDKeepingColons("a/../b c"), "a%2F%2E%2E%2Fb%20c");
    // A byte that is not valid UTF-8 is replaced by U+FFFD, whose three bytes are EF BF BD, so the
    // result is still well-formed.
    EXPECT_EQ(escapedSessionID("a\xC3"), "a%EF%BF%BD");
}

// Comparing the whole object also proves that none of the conditional keys appears for an empty
// meeting.
TEST(MeetingRow, FillsEveryFixedKeyWithItsDefault) {
    const json row = meetingRowFields(json::object());
    EXPECT_EQ(row, (json{{"sessionId", ""},
                         {"title", "Untitled meeting"},
                         {"date", ""},
                         {"time", ""},
                         {"domain", ""},
                         {"domainAbbr", ""},
                         {"duration", ""},
                         {"durationMinutes", 0},
                         {"month", ""},
                         {"filename", ""},
                         {"source", ""},
                         {"librarySource", "standalone_recordings"},
                         {"recordId", ""},
                         {"mutable", true},
                         {"topicCount", 0},
                         {"decisionCount", 0},
                         {"actionCount", 0},
                         {"attendeeCount", 0}}));
    // A value of the wrong type counts as absent and takes the default, so the text "no" leaves
    // mutable true. Counts are the exception: they go through the tolerant reader, and "3" becomes
    // 3.
    const json mistyped = meetingRowFields({{"title", 5}, {"mutable", "no"}, {"topicCount", "3"}, {"date", nullptr}});
    EXPECT_EQ(mistyped["title"], "Untitled meeting");
    EXPECT_EQ(mistyped["mutable"], true);
    EXPECT_EQ(mistyped["topicCount"], 3);
    // Needed besides the comparison above, because the JSON library treats 3 and 3.0 as equal.
    EXPECT_TRUE(mistyped["topicCount"].is_number_integer());
    EXPECT_EQ(mistyped["date"], "");
}

TEST(MeetingRow, AddsConditionalKeysOnlyWhenTheServerSentSomethingMeaningful) {
    struct Case {
        json meeting;
        std::string key;
        // Because null marks absence, a case here cannot expect a key that is present with a null
        // value.
        json expected;  // null: the key is absent
    };
    const json source{{"sessionId", "g2_1"}, {"kind", "g2"}};
    // Texts must be strings and not empty. Lists must be non-empty with every element of the right
    // type: one wrong element drops the whole key instead of being skipped. A pieceIndex counts as
    // sent even when it is null, which reads as 0, because 0 is a real index and must differ from
    // no index. A voiceReview object is rebuilt with four fixed members: missing counts become 0,
    // "yes" is not true, and unknown members such as extra are left out.
    const Case cases[] = {
        {{{"originDomain", "work"}}, "originDomain", "work"},
        {{{"originDomain", ""}}, "originDomain", nullptr},
        {{{"derivedKind", "merge"}}, "derivedKind", "merge"},
        {{{"derivedKind", 1}}, "derivedKind", nullptr},
        {{{"actionId", "act_1"}}, "actionId", "act_1"},
        {{{"g2SessionIds", {"a", "b", "c"}}}, "g2SessionIds", {"a", "b", "c"}},
        {{{"g2SessionIds", json::array()}}, "g2SessionIds", nullptr},
        {{{"g2SessionIds", {"a", 2}}}, "g2SessionIds", nullptr},
        {{{"sourceSessionId", "s"}}, "sourceSessionId", "s"},
        {{{"pieceIndex", 0}}, "pieceIndex", 0},
        {{{"pieceIndex", nullptr}}, "pieceIndex", 0},
        {{{"pieceIndex", "2"}}, "pieceIndex", 2},
        {json::object(), "pieceIndex", nullptr},
        {{{"sources", {source}}}, "sources", json::array({source})},
        {{{"sources", {source, "x"}}}, "sources", nullptr},
        {{{"voiceReview", {{"unattributedVoices", 2}, {"humanTouched", true}}}},
         "voiceReview",
         {{"voices", 0}, {"unattributedVoices", 2}, {"namedVoices", 0}, {"humanTouched", true}}},
        {{{"voiceReview", {{"voices", "4"}, {"humanTouched", "yes"}, {"extra", 1}}}},
         "voiceReview",
         {{"voices", 4}, {"unattributedVoices", 0}, {"namedVoices", 0}, {"humanTouched", false}}},
        {{{"voiceReview", "none"}}, "voiceReview", nullptr},
        {json::object(), "voiceReview", nullptr},
    };
    for (const Case& item : cases) {
        const json row = meetingRowFields(item.meeting);
        if (item.expected.is_null()) {
            EXPECT_FALSE(row.contains(item.key)) << item.meeting.dump();
        } else {
            EXPECT_EQ(row[item.key], item.expected) << item.meeting.dump();
        }
    }
}

// The defaults, mutable true and standalone_recordings, only fill gaps. A derived row that the
// server marks as not mutable must stay so, or it would be reported as open to changes.
TEST(MeetingRow, PassesADerivedRowThroughAsTheServerSentIt) {
    const json row = meetingRowFields(
        {{"derivedKind", "split"}, {"mutable", false}, {"librarySource", "fireflies"}, {"sourceSessionId", "m1"}});
    EXPECT_EQ(row["mutable"], false);
    EXPECT_EQ(row["librarySource"], "fireflies");
    EXPECT_EQ(row["derivedKind"], "split");
}

TEST(MeetingRow, TellsGlassesCapturesFromImportedAndDerivedRecordings) {
    // The text form ignores case and accepts either "g2" or "glasses" anywhere in the source.
    EXPECT_TRUE(isG2Source("G2 Glasses"));
    EXPECT_TRUE(isG2Source("smart GLASSES"));
    EXPECT_TRUE(isG2Source("g2"));
    EXPECT_FALSE(isG2Source("Fireflies"));
    EXPECT_FALSE(isG2Source(""));
    // The row form looks at derivedKind first: a merged or split recording is not a glasses
    // capture, even when its source says "G2 Glasses". An empty or non-text derivedKind does not
    // count, and the source decides. A source that is not a text gives false.
    const std::pair<json, bool> rows[] = {
        {{{"source", "G2 Glasses + Fireflies"}, {"derivedKind", "merge"}}, false},
        {{{"source", "G2 Glasses"}, {"derivedKind", "split"}}, false},
        {{{"source", "G2 Glasses"}}, true},
        {{{"source", "G2 Glasses"}, {"derivedKind", ""}}, true},
        {{{"source", "G2 Glasses"}, {"derivedKind", 3}}, true},
        {{{"source", 5}}, false},
    };
    for (const auto& [meeting, expected] : rows) EXPECT_EQ(isG2Source(meeting), expected) << meeting.dump();
}

// Identifying members are stricter than counts: the number 5 is not turned into the text "5", and
// the row is dropped.
TEST(MeetingProjections, DropRowsWithoutTheirIdentifyingMembers) {
    EXPECT_FALSE(meetingRowProjection({{"title", "Standup"}}));
    EXPECT_FALSE(meetingRowProjection({{"sessionId", ""}}));
    EXPECT_FALSE(meetingRowProjection({{"sessionId", 5}}));
    const auto untitled = meetingRowProjection({{"sessionId", "m1"}});
    ASSERT_TRUE(untitled);
    EXPECT_EQ((*untitled)["title"], "Untitled meeting");

    // A piece of a split meeting with no session id of its own. The plain projection drops it, but
    // the library keeps it because filename and month are enough to find it there.
    const json piece{{"filename", "a.md"}, {"month", "2026-08"}, {"domain", "work"}, {"pieceIndex", 0},
                     {"sourceSessionId", "m1"}};
    EXPECT_FALSE(meetingRowProjection(piece));
    const auto library = libraryMeetingProjection(piece);
    ASSERT_TRUE(library);
    EXPECT_EQ((*library)["sessionId"], "");
    // Without a recordId from the server, one is joined as domain, month and filename with colons
    // between them.
    EXPECT_EQ((*library)["recordId"], "work:2026-08:a.md");
    EXPECT_EQ((*library)["pieceIndex"], 0);
    EXPECT_EQ((*library)["sourceSessionId"], "m1");

    // A missing domain leaves its place empty but keeps the colon, so the id still has three
    // parts. A recordId from the server is used as sent.
    EXPECT_EQ((*libraryMeetingProjection({{"filename", "a.md"}, {"month", "2026-08"}}))["recordId"], ":2026-08:a.md");
    EXPECT_EQ((*libraryMeetingProjection({{"filename", "a.md"}, {"month", "2026-08"}, {"recordId", "r9"}}))["recordId"],
              "r9");
    EXPECT_FALSE(libraryMeetingProjection({{"month", "2026-08"}}));
    EXPECT_FALSE(libraryMeetingProjection({{"filename", "a.md"}}));
    // An empty month is refused like a missing one, since it could not identify the file.
    EXPECT_FALSE(libraryMeetingProjection({{"filename", "a.md"}, {"month", ""}}));
}

TEST(MeetingProjections, LibrarySearchHitTakesTheLargerScore) {
    // The score is the larger of the two parts, here 0.7 over 0.2, and the server's own score of
    // 99 is ignored. The match stays "keyword" although the semantic score is larger: it is a
    // default for a missing member and is not worked out from the scores.
    const auto hit = librarySearchHitProjection({{"filename", "a.md"},
                                                 {"month", "2026-08"},
                                                 {"snippet", "…the <b>budget</b>"},
                                                 {"keywordScore", 0.2},
                                                 {"semanticScore", "0.7"},
                                                 {"score", 99}});
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["score"], 0.7);
    EXPECT_EQ((*hit)["semanticScore"], 0.7);
    EXPECT_EQ((*hit)["match"], "keyword");
    EXPECT_EQ((*hit)["snippet"], "…the <b>budget</b>");
    const auto bare = librarySearchHitProjection({{"filename", "a.md"}, {"month", "2026-08"}, {"match", "semantic"}});
    EXPECT_EQ((*bare)["snippet"], "");
    EXPECT_EQ((*bare)["match"], "semantic");
    EXPECT_EQ((*bare)["score"], 0.0);
    // The rule for library rows holds for hits too: without filename and month there is no hit.
    EXPECT_FALSE(librarySearchHitProjection({{"snippet", "x"}}));
}

TEST(ContextSearchHit, HasSeventeenKeysAndTitlesAThreadByItsNameAndAMemoryByItsSummary) {
    EXPECT_FALSE(contextSearchHitProjection({{"name", "x"}}, "memory"));
    EXPECT_FALSE(contextSearchHitProjection({{"id", ""}}, "memory"));
    EXPECT_FALSE(contextSearchHitProjection({{"id", 4}}, "memory"));

    // The name beats the summary for a thread, and the chosen title also replaces the summary, so
    // the "s" that was sent appears nowhere in the result.
    const auto named = contextSearchHitProjection({{"id", "t1"}, {"name", "Budget"}, {"summary", "s"}}, "thread");
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, (json{{"id", "t1"},
                            {"title", "Budget"},
                            {"summary", "Budget"},
                            {"name", "Budget"},
                            {"snippet", ""},
                            {"content", ""},
                            {"match", "keyword"},
                            {"keywordScore", 0.0},
                            {"semanticScore", 0.0},
                            {"score", 0.0},
                            {"kind", "thread"},
                            {"type", ""},
                            {"created_at", ""},
                            {"domain", ""},
                            {"meeting_count", 0},
                            {"is_resolved", false},
                            {"topics", json::array()}}));

    // A title that was sent comes before the summary, even for a memory. It then fills summary and
    // also name, which was not sent. Content falls back to the snippet, the count sent as "4"
    // becomes a number, and the score is the larger part, 0.9.
    const auto full = contextSearchHitProjection({{"id", "m1"},
                                                  {"title", "T"},
                                                  {"summary", "S"},
                                                  {"snippet", "snip"},
                                                  {"keywordScore", 0.9},
                                                  {"semanticScore", 0.1},
                                                  {"meeting_count", "4"},
                                                  {"is_resolved", true},
                                                  {"topics", {"a", "b"}},
                                                  {"created_at", "2026-08-27"}},
                                                 "memory");
    EXPECT_EQ((*full)["title"], "T");
    EXPECT_EQ((*full)["summary"], "T");
    EXPECT_EQ((*full)["name"], "T");
    EXPECT_EQ((*full)["content"], "snip");
    EXPECT_EQ((*full)["score"], 0.9);
    EXPECT_EQ((*full)["meeting_count"], 4);
    EXPECT_EQ((*full)["is_resolved"], true);
    EXPECT_EQ((*full)["topics"], json({"a", "b"}));
    EXPECT_EQ((*full)["created_at"], "2026-08-27");
    EXPECT_EQ((*contextSearchHitProjection({{"id", "m"}, {"summary", "only"}}, "memory"))["title"], "only");
    // A memory is titled by its summary, as the memory list titles it; a thread by its name.
    const auto memory = contextSearchHitProjection({{"id", "m2"}, {"name", "budget-note"}, {"summary", "Budget"}}, "memory");
    // The same two members as in the thread case, with the other one winning: the summary becomes
    // the title. The name was sent, so it is kept and not overwritten by the title.
    EXPECT_EQ((*memory)["title"], "Budget");
    EXPECT_EQ((*memory)["summary"], "Budget");
    EXPECT_EQ((*memory)["name"], "budget-note");
    // One topic that is not a text empties the whole list, as with the lists in meeting rows.
    EXPECT_EQ((*contextSearchHitProjection({{"id", "m"}, {"topics", {"a", 1}}}, "memory"))["topics"], json::array());
}

TEST(MeetingListLimit, ClampsToItsRangeAndReplacesAnUnreadableValue) {
    struct Case {
        Arguments args;
        int expected;
    };
    // The review list's rule: 30 by default and for stray text, 1...50.
    const Case cases[] = {
        {{"meetings"}, 30},
        {{"meetings", "--limit", "0"}, 1},
        {{"meetings", "--limit", "500"}, 50},
        {{"meetings", "--limit", "abc"}, 30},
        {{"meetings", "--limit", ""}, 30},
        {{"meetings", "--limit", "-4"}, 1},
        {{"meetings", "--limit", "+12"}, 12},
        {{"meetings", "--limit", "99999999999999999999"}, 30},
        {{"meetings", "--limit"}, 30},
        {{"meetings", "--limit", "--confirm"}, 30},
    };
    // Readable numbers are clamped, so 0 and -4 give 1, and 500 gives 50. Unreadable ones are
    // replaced: letters, an empty text, a missing value and twenty nines, which do not fit an
    // integer, give 30 and not the maximum. An option that follows --limit is not taken as its
    // value. With 30 passed twice, these cases cannot show which of the two numbers was used.
    for (const Case& item : cases)
        EXPECT_EQ(meetingListLimit(CommandArguments(item.args), 30, 30, 50), item.expected) << item.args.size();
    // Different numbers tell the arguments apart: 900 is held to the last one, 200, while stray
    // text takes the one before it, 50.
    EXPECT_EQ(meetingListLimit(CommandArguments({"meetings-library", "--limit", "900"}), 200, 50, 200), 200);
    EXPECT_EQ(meetingListLimit(CommandArguments({"meetings-library", "--limit", "x"}), 200, 50, 200), 50);
}
