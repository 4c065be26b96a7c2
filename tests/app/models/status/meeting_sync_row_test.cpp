// Meeting sync rows: decoding, the start time carried by the id, waiting, stage text, title and
// display order.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

#include "models/status/meeting_sync_row.h"
#include "support-app/locale_clock_text.h"
#include "support-app/printers.h"

namespace {

// Wraps the text in an object under "v", because a JSON document holds an object or an array at
// its top and some cases are a bare string or null. The text must be valid JSON: a parse error is
// not reported here but leaves the document empty and the value undefined, which a case that
// expects no row could mistake for its own result.
std::optional<MeetingSyncRow> rowFrom(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return MeetingSyncRow::decode(JSONValue::fromJson(document.object().value(QStringLiteral("v"))));
}

// With the defaults this is a waiting row, since it has no percent and its phase is pending.
// Passing a percent, even 0, makes it a row in progress. The chunk count and label keep the
// defaults of the type.
MeetingSyncRow row(const QString& meetingId, std::optional<qint64> percent = std::nullopt,
                   const QString& phase = QStringLiteral("pending")) {
    MeetingSyncRow result;
    result.meetingId = meetingId;
    result.percent = percent;
    result.phase = phase;
    return result;
}

struct DecodeCase {
    const char* name;
    const char* json;
    bool decodes;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the type. Failures then show the case by name instead of as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class MeetingSyncRowDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(MeetingSyncRowDecoding, needsAnObjectWithANonEmptyStringId) {
    EXPECT_EQ(rowFrom(GetParam().json).has_value(), GetParam().decodes) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingSyncRowDecoding,
                         testing::Values(DecodeCase{"idOnly", R"({"meetingId": "m1"})", true},
                                         DecodeCase{"emptyId", R"({"meetingId": ""})", false},
                                         DecodeCase{"numericId", R"({"meetingId": 17})", false},
                                         DecodeCase{"noId", R"({"phase": "queued"})", false},
                                         DecodeCase{"array", R"(["meetingId", "m1"])", false},
                                         DecodeCase{"string", R"("m1")", false}, DecodeCase{"null", "null", false}));

TEST(MeetingSyncRow, missingFieldsTakeTheirDefaultsAndTheRowWaits) {
    // The unknown key "extra" must not stop the row from decoding.
    const auto decoded = rowFrom(R"({"meetingId": "m1", "extra": true})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->phase, QStringLiteral("pending"));
    EXPECT_FALSE(decoded->percent);
    EXPECT_EQ(decoded->chunkFiles, 0);
    EXPECT_EQ(decoded->label, QString());
    EXPECT_TRUE(decoded->isWaiting());
    EXPECT_EQ(decoded->stage(), QStringLiteral("Waiting"));
    EXPECT_EQ(decoded->id(), QStringLiteral("m1"));
}

TEST(MeetingSyncRow, numbersAreTruncatedAndMistypedFieldsFallBack) {
    // Only the percent has a usable type here: 42.9 is cut to 42. The text "12" is not parsed as a
    // number, so the chunk count falls back to 0, and the numeric phase falls back to pending.
    const auto decoded = rowFrom(R"({"meetingId": "m1", "percent": 42.9, "chunkFiles": "12", "phase": 3, "label": null})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->percent, 42);
    EXPECT_EQ(decoded->chunkFiles, 0);
    EXPECT_EQ(decoded->phase, QStringLiteral("pending"));
}

// An empty milliseconds value means that the id must give no start time.
struct StartCase {
    const char* meetingId;
    std::optional<qint64> milliseconds;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.meetingId;
}

class MeetingSyncRowStart : public testing::TestWithParam<StartCase> {};

TEST_P(MeetingSyncRowStart, readsThirteenDigitMillisecondsAfterMeeting) {
    // The row carries nothing but its id, so a start time can come from nowhere else.
    const std::optional<QDateTime> started = row(QString::fromUtf8(GetParam().meetingId)).startedAt();
    // Stops the test on a mismatch, so the expected value below is read only when the case has
    // one.
    ASSERT_EQ(started.has_value(), GetParam().milliseconds.has_value());
    if (started) {
        EXPECT_EQ(started->toMSecsSinceEpoch(), *GetParam().milliseconds);
    }
}

// Extra underscores are harmless, but some text has to follow the digits, and "meeting" must be in
// lower case. The refused numbers have 12 and 14 digits, or 13 characters that are not all digits.
// The leading space and the form 1.0000000e+30 are there because a lenient number parser would
// accept them.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingSyncRowStart,
                         testing::Values(StartCase{"meeting_1741944600000_a1b2c3", 1741944600000},
                                         StartCase{"meeting__1741944600000__a1b2c3_", 1741944600000},
                                         StartCase{"_meeting_1741944600000_x", 1741944600000},
                                         StartCase{"meeting_1741944600000", std::nullopt},
                                         StartCase{"Meeting_1741944600000_a1b2c3", std::nullopt},
                                         StartCase{"meeting_174194460000_a1b2c3", std::nullopt},
                                         StartCase{"meeting_17419446000001_a1b2c3", std::nullopt},
                                         StartCase{"meeting_17419446000ab_a1b2c3", std::nullopt},
                                         StartCase{"meeting_ 741944600000_a1b2c3", std::nullopt},
                                         StartCase{"meeting_1.0000000e+30_a1", std::nullopt}));

struct StageCase {
    const char* name;
    std::optional<qint64> percent;
    const char* phase;
    qint64 chunkFiles;
    const char* label;
    bool waiting;
    const char* stage;
};

void PrintTo(const StageCase& c, std::ostream* out) {
    *out << c.name;
}

class MeetingSyncRowStage : public testing::TestWithParam<StageCase> {};

TEST_P(MeetingSyncRowStage, describesTheStep) {
    // The chunk count and label are set afterwards because the helper takes just the id, percent
    // and phase.
    MeetingSyncRow subject = row(QStringLiteral("m"), GetParam().percent, QString::fromUtf8(GetParam().phase));
    subject.chunkFiles = GetParam().chunkFiles;
    subject.label = QString::fromUtf8(GetParam().label);
    EXPECT_EQ(subject.isWaiting(), GetParam().waiting);
    EXPECT_EQ(subject.stage(), QString::fromUtf8(GetParam().stage));
}

// The largest count guards the minute calculation against overflow: rounding up by adding before
// the division would wrap, while plain division by ten gives 922337203685477580.
constexpr qint64 mostChunkFiles = std::numeric_limits<qint64>::max();

// A row waits while it has no percent and its phase is exactly pending or queued; its label is
// then ignored. Ten chunks make a minute, rounded down but never below 1: 5 gives 1, 19 gives 1,
// 125 gives 12, and a count of zero or less shows no length. Otherwise the label is shown without
// its restart warning. If nothing but blanks remains, the phase stands in with underscores turned
// into spaces, so "_a__b_" becomes " a  b " untrimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingSyncRowStage,
    testing::Values(StageCase{"noChunks", std::nullopt, "pending", 0, "", true, "Waiting"},
                    StageCase{"negativeChunks", std::nullopt, "queued", -3, "", true, "Waiting"},
                    StageCase{"oneChunk", std::nullopt, "pending", 1, "", true, "Waiting · 1 min of audio"},
                    StageCase{"fiveChunks", std::nullopt, "pending", 5, "", true, "Waiting · 1 min of audio"},
                    StageCase{"nineteenChunks", std::nullopt, "pending", 19, "", true, "Waiting · 1 min of audio"},
                    StageCase{"twentyChunks", std::nullopt, "pending", 20, "", true, "Waiting · 2 min of audio"},
                    StageCase{"queued125", std::nullopt, "queued", 125, "ignored", true, "Waiting · 12 min of audio"},
                    StageCase{"mostChunks", std::nullopt, "pending", mostChunkFiles, "", true,
                              "Waiting · 922337203685477580 min of audio"},
                    StageCase{"percentZeroEndsWaiting", 0, "pending", 50, "", false, "pending"},
                    StageCase{"capitalPending", std::nullopt, "Pending", 0, "", false, "Pending"},
                    StageCase{"labelWithoutSuffix", 40, "hq_polish", 0, "Polishing · do not update/restart", false, "Polishing"},
                    StageCase{"onlySuffix", 40, "hq_polish", 0, " · do not update/restart", false, "hq polish"},
                    StageCase{"blankLabel", 40, "hq_polish", 0, "  \n", false, "hq polish"},
                    StageCase{"underscoresKept", 40, "_a__b_", 0, "", false, " a  b "},
                    StageCase{"everySuffixRemoved", 40, "x", 0, "A · do not update/restart then B · do not update/restart", false,
                              "A then B"}));

TEST(MeetingSyncRow, titleWithoutStartTimeShowsTheEndOfTheId) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The last six characters of the id tell such rows apart; an id shorter than that, like the
    // one below, is shown whole.
    EXPECT_EQ(row(QStringLiteral("session-abcdef123456")).title(now, QTimeZone::utc(), english),
              QStringLiteral("Meeting \u2026123456"));
    EXPECT_EQ(row(QStringLiteral("abc")).title(now, QTimeZone::utc(), english), QStringLiteral("Meeting \u2026abc"));
}

TEST(MeetingSyncRow, titleShowsTheTimeTodayAndTheDateOtherwiseInTheGivenZone) {
    // 2025-03-14 09:30 UTC, which is 10:30 in Berlin.
    const MeetingSyncRow subject = row(QStringLiteral("meeting_1741944600000_a1b2c3"));
    const QTimeZone berlin("Europe/Berlin");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The day is compared in the zone passed in, not by elapsed time. The meeting starts at 10:30
    // in Berlin, so 22:00 is still today, while 00:30 is only 14 hours after the start but already
    // the next day. In UTC that moment is 23:30 on the 14th.
    const QDateTime sameDay(QDate(2025, 3, 14), QTime(22, 0), berlin);
    const QDateTime nextDay(QDate(2025, 3, 15), QTime(0, 30), berlin);

    // Locale data may put a special space before AM, so the English text is fitted to the locale
    // in use. The German 24-hour time has no such part and is compared directly.
    EXPECT_EQ(subject.title(sameDay, berlin, english), support_app::spacedAsTheLocale(english, "10:30 AM meeting"));
    EXPECT_EQ(subject.title(sameDay, berlin, german), QStringLiteral("10:30 meeting"));
    EXPECT_EQ(subject.title(nextDay, berlin, english),
              support_app::spacedAsTheLocale(english, "Mar 14 10:30 AM meeting"));
    EXPECT_EQ(subject.title(nextDay, berlin, german), QStringLiteral("14. M\u00E4rz 10:30 meeting"));
    // The same instants are one calendar day in UTC.
    EXPECT_EQ(subject.title(QDateTime(QDate(2025, 3, 14), QTime(23, 0), QTimeZone::utc()), QTimeZone::utc(), german),
              QStringLiteral("09:30 meeting"));
}

TEST(MeetingSyncRow, orderPutsRowsInProgressFirstThenEarlierStartsThenArrival) {
    // The ids put this start at 10:00 UTC and the other at 11:00. The waiting row is the earlier
    // one and still comes last, because progress is compared before the start time. Among the rows
    // in progress, the one without a start follows the one that has it.
    const MeetingSyncRow waitingAtTen = row(QStringLiteral("meeting_1741946400000_w10000"));
    const MeetingSyncRow runningNoStart = row(QStringLiteral("legacy-id"), 10);
    const MeetingSyncRow runningAtEleven = row(QStringLiteral("meeting_1741950000000_r11000"), 50);
    EXPECT_EQ(MeetingSyncRow::ordered({waitingAtTen, runningNoStart, runningAtEleven}),
              (QList<MeetingSyncRow>{runningAtEleven, runningNoStart, waitingAtTen}));

    // Both ids hold the same start, so the order of arrival must survive the sort. Passing the
    // second twin first shows that the id does not break the tie.
    MeetingSyncRow firstTwin = row(QStringLiteral("meeting_1741950000000_twin01"), 5);
    MeetingSyncRow secondTwin = row(QStringLiteral("meeting_1741950000000_twin02"), 7);
    EXPECT_EQ(MeetingSyncRow::ordered({secondTwin, firstTwin}), (QList<MeetingSyncRow>{secondTwin, firstTwin}));
}

}  // namespace
