// Inbox rows: which rows decode, the lenient field rules, the date line in both clock styles and
// the counts summary.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/voices/reviewable_meeting.h"
#include "support-app/printers.h"

namespace {

// QJsonDocument parses only an object or an array at the top level, so the fragment is wrapped as
// the value of "v"; that lets a test pass "null" as easily as an object. A fragment that does not
// parse leaves an empty document, and the lookup then gives an undefined value instead of an
// error, so a typo in a test's JSON reaches decode as a missing row.
std::optional<ReviewableMeeting> reviewableRow(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return ReviewableMeeting::decode(JSONValue::fromJson(document.object().value(QStringLiteral("v"))));
}

// Covers an id of the wrong type, an empty id, a missing id, and values that are not objects at
// all.
TEST(ReviewableMeeting, rowsWithoutAUsableSessionIdYieldNothing) {
    for (const char* json : {R"({"sessionId":7})", R"({"sessionId":""})", R"({"title":"x"})", "[]", "null"})
        EXPECT_FALSE(reviewableRow(json)) << json;
}

TEST(ReviewableMeeting, aRowWithOnlyItsSessionIdTakesEveryDefault) {
    const std::optional<ReviewableMeeting> meeting = reviewableRow(R"({"sessionId":"s1"})");
    // ASSERT rather than EXPECT: the lines below dereference the optional, which must not happen
    // when it is empty.
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->id(), "s1");
    EXPECT_EQ(meeting->title, "Untitled meeting");
    EXPECT_EQ(meeting->date, "");
    EXPECT_EQ(meeting->topicCount, 0);
    EXPECT_EQ(meeting->recordId, "");
    EXPECT_TRUE(meeting->isMutable);
    EXPECT_EQ(meeting->librarySource, "standalone_recordings");
    // These three stay empty instead of falling back to 0 or false. The speaker list memory
    // depends on the difference: no unattributed voices plus a touched flag of true means
    // reviewed, while the same count without a flag gives no tag.
    EXPECT_FALSE(meeting->derivedKind);
    EXPECT_FALSE(meeting->voiceCount);
    EXPECT_FALSE(meeting->humanTouched);
}

TEST(ReviewableMeeting, emptyTextsStayEmptyAndOtherTypesReadAsAbsent) {
    const std::optional<ReviewableMeeting> meeting =
        reviewableRow(R"({"sessionId":"s1","title":"","derivedKind":"","mutable":"false","date":5})");
    ASSERT_TRUE(meeting);
    // An empty string is still a string, so the "Untitled meeting" fallback applies only when the
    // key is missing or holds another type.
    EXPECT_EQ(meeting->title, "");
    // Comparing the optional with a value fails when it is empty, so this also proves that the
    // empty text was kept.
    EXPECT_EQ(meeting->derivedKind, "");
    EXPECT_TRUE(meeting->isMutable);
    EXPECT_EQ(meeting->date, "");
}

TEST(ReviewableMeeting, countsTakeNumbersOrWholeDecimalText) {
    // Numbers are cut towards zero, so -2.9 gives -2 and not -3. Text counts only when all of it
    // is a whole decimal number with an optional sign: "+4" gives 4, while "2.5" gives 0 and not
    // 2. Whatever cannot be read ends at 0, the same as a missing key.
    const std::pair<const char*, qint64> cases[] = {
        {"2.9", 2}, {"-2.9", -2}, {R"("3")", 3}, {R"("+4")", 4}, {R"("-5")", -5},
        {R"("2.5")", 0}, {R"("three")", 0}, {R"("")", 0}, {R"("-")", 0}, {"true", 0},
    };
    for (const auto& [value, expected] : cases) {
        // The value is spliced in unquoted, so the table itself decides the JSON type: 2.9 arrives
        // as a number, and "3" with its own quotes as text.
        const QByteArray json = QByteArray(R"({"sessionId":"s1","topicCount":)") + value + "}";
        const std::optional<ReviewableMeeting> meeting = reviewableRow(json.constData());
        ASSERT_TRUE(meeting) << value;
        EXPECT_EQ(meeting->topicCount, expected) << value;
    }
}

TEST(ReviewableMeeting, voiceFieldsComeOnlyFromTheVoiceReviewObjectEachOnItsOwn) {
    const std::optional<ReviewableMeeting> meeting = reviewableRow(
        R"({"sessionId":"s1","voiceReview":{"voices":"4","unattributedVoices":2.7,"namedVoices":1,"humanTouched":true}})");
    ASSERT_TRUE(meeting);
    // Text is refused here, although topicCount would read "4" as 4. The refusal costs only this
    // field; its siblings still decode, with 2.7 cut to 2.
    EXPECT_FALSE(meeting->voiceCount);
    EXPECT_EQ(meeting->unattributedVoices, 2);
    EXPECT_EQ(meeting->namedVoices, 1);
    EXPECT_EQ(meeting->humanTouched, true);
    const std::optional<ReviewableMeeting> notAnObject = reviewableRow(R"({"sessionId":"s1","voiceReview":[1]})");
    ASSERT_TRUE(notAnObject);
    EXPECT_FALSE(notAnObject->namedVoices);
}

TEST(ReviewableMeeting, theCountsSummaryListsPositiveCountsElseTheSource) {
    struct Case {
        qint64 topics, decisions, actions, attendees;
        const char* source;
        const char* expected;
    };
    // Only counts above zero are listed, with the singular for exactly 1. The source stands in
    // when no count is left, so "phone" is absent from the first two lines, and a count of -1 is
    // treated like 0.
    const Case cases[] = {
        {1, 0, 2, 0, "phone", "1 topic \u00B7 2 actions"},
        {0, 1, 0, 3, "phone", "1 decision \u00B7 3 attendees"},
        {0, 0, 0, 0, "phone", "phone"},
        {0, 0, 0, 0, "", ""},
        {-1, 0, 0, 0, "upload", "upload"},
    };
    for (const Case& c : cases) {
        ReviewableMeeting meeting;
        meeting.topicCount = c.topics;
        meeting.decisionCount = c.decisions;
        meeting.actionCount = c.actions;
        meeting.attendeeCount = c.attendees;
        meeting.source = QString::fromUtf8(c.source);
        EXPECT_EQ(meeting.countsSummary(), QString::fromUtf8(c.expected));
    }
}

TEST(ReviewableMeeting, theDateLineShowsTheTimeInTheChosenClockStyle) {
    struct Case {
        const char* date;
        const char* time;
        const char* duration;
        ClockStyle clock;
        const char* expected;
    };
    // 14:05 becomes 2:05 PM and 00:30 becomes 12:30 AM, but texts that are no clock time, such as
    // 14:5 and 24:00, are shown as received in either style. An empty time goes together with its
    // separator, whereas an empty date or duration leaves its separator standing, hence the dots
    // at both ends of the 9:07 line.
    const Case cases[] = {
        {"2026-03-02", "14:05", "41 min", ClockStyle::twelveHour, "Mar 2, 2026 \u00B7 2:05 PM \u00B7 41 min"},
        {"2026-03-02", "14:05", "41 min", ClockStyle::twentyFourHour, "Mar 2, 2026 \u00B7 14:05 \u00B7 41 min"},
        {"2026-03-02", "", "41 min", ClockStyle::twelveHour, "Mar 2, 2026 \u00B7 41 min"},
        {"2026-03-02", "00:30", "41 min", ClockStyle::twelveHour, "Mar 2, 2026 \u00B7 12:30 AM \u00B7 41 min"},
        {"2026-03-02", "14:5", "41 min", ClockStyle::twelveHour, "Mar 2, 2026 \u00B7 14:5 \u00B7 41 min"},
        {"2026-03-02", "14:5", "41 min", ClockStyle::twentyFourHour, "Mar 2, 2026 \u00B7 14:5 \u00B7 41 min"},
        {"", "9:07", "", ClockStyle::twelveHour, " \u00B7 9:07 AM \u00B7 "},
        {"2026-03-02", "24:00", "1 h", ClockStyle::twelveHour, "Mar 2, 2026 \u00B7 24:00 \u00B7 1 h"},
    };
    for (const Case& c : cases) {
        ReviewableMeeting meeting;
        meeting.date = QString::fromUtf8(c.date);
        meeting.time = QString::fromUtf8(c.time);
        meeting.duration = QString::fromUtf8(c.duration);
        // The day as the locale writes it, not the server's key.
        EXPECT_EQ(meeting.dateLine(c.clock, QLocale(QLocale::English, QLocale::UnitedStates)), QString::fromUtf8(c.expected))
            << c.time;
    }
}

// Identity and equality differ on purpose here: id() follows the session alone, while == and qHash
// also take in the title, so a renamed row counts as changed.
TEST(ReviewableMeeting, rowsWithTheSameIdButAnotherTitleAreUnequal) {
    ReviewableMeeting first;
    first.sessionId = QStringLiteral("s1");
    ReviewableMeeting second = first;
    second.title = QStringLiteral("Other");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.id(), second.id());
    EXPECT_NE(qHash(first), qHash(second));
}

}  // namespace
