// Clock texts on either clock, month keys read as dates and titles in two locales, day keys and
// the month's days.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/time/clock_style.h"
#include "models/time/locale_date_patterns.h"
#include "models/time/meeting_month.h"
#include "support-app/printers.h"

namespace {

// Runs clock texts, month keys and locales through the formatting and parsing helpers and compares
// the results with literal expectations. Most checks are tables: a case struct holds input and
// expected output, a PrintTo overload names the case in failure messages, and one parameterised
// body runs for each row. An empty optional in a table means that the input must be refused. The
// month tests share this UTC zone, so their results do not depend on the machine's own zone, and a
// zone two hours east is used where a date must shift.
const QTimeZone monthZone = QTimeZone::utc();

struct ClockFormatCase {
    const char* clock;
    const char* twelveHour;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const ClockFormatCase& c, std::ostream* out) {
    *out << c.clock;
}

class ClockStyleFormat : public testing::TestWithParam<ClockFormatCase> {};

// The twenty-four-hour style must hand back its input untouched, even text that is no clock time,
// so the second check compares with the input itself and the table needs no column for it.
TEST_P(ClockStyleFormat, turnsOnlyAValidHourAndMinuteIntoTheTwelveHourClock) {
    const QString clock = QString::fromUtf8(GetParam().clock);
    EXPECT_EQ(clock_style::format(ClockStyle::twelveHour, clock), QString::fromUtf8(GetParam().twelveHour));
    EXPECT_EQ(clock_style::format(ClockStyle::twentyFourHour, clock), clock);
}

// Hour 13 becomes 13 - 12 = 1 PM, while hours 0 and 12 are both written as 12, with AM and PM. The
// hour may have one digit or a plus sign, but "9:5" shows that a one-digit minute is not enough.
// Whatever does not qualify comes back as it was, including out-of-range values such as "24:00"
// and text that already has AM or PM.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockStyleFormat,
    testing::Values(ClockFormatCase{"13:02", "1:02 PM"}, ClockFormatCase{"00:00", "12:00 AM"},
                    ClockFormatCase{"00:15", "12:15 AM"}, ClockFormatCase{"12:00", "12:00 PM"},
                    ClockFormatCase{"23:59", "11:59 PM"}, ClockFormatCase{"7:30", "7:30 AM"},
                    ClockFormatCase{"07:30", "7:30 AM"}, ClockFormatCase{"+1:30", "1:30 AM"},
                    ClockFormatCase{"24:00", "24:00"}, ClockFormatCase{"12:60", "12:60"},
                    ClockFormatCase{"9:5", "9:5"}, ClockFormatCase{"9:05 AM", "9:05 AM"},
                    ClockFormatCase{"09:30:00", "09:30:00"}, ClockFormatCase{":30", ":30"},
                    ClockFormatCase{"-1:30", "-1:30"}, ClockFormatCase{"1 :30", "1 :30"},
                    ClockFormatCase{"1:02 PM", "1:02 PM"}, ClockFormatCase{"", ""}));

struct MonthKeyCase {
    const char* key;
    // Empty when the key must not parse; otherwise the first day of the month that the key stands
    // for.
    std::optional<QDate> first;
};

void PrintTo(const MonthKeyCase& c, std::ostream* out) {
    *out << c.key;
}

class MeetingMonthParse : public testing::TestWithParam<MonthKeyCase> {};

// The presence check is an ASSERT so that a mismatch ends the test before the expected date is
// dereferenced.
TEST_P(MeetingMonthParse, readsTwoDecimalPiecesAsTheMonthsFirstMidnight) {
    const std::optional<QDateTime> start = meeting_month::parse(QString::fromUtf8(GetParam().key), monthZone);
    ASSERT_EQ(start.has_value(), GetParam().first.has_value());
    if (start) {
        EXPECT_EQ(*start, QDateTime(*GetParam().first, QTime(0, 0), monthZone));
    }
}

// Month numbers outside 1 to 12 roll over instead of failing: month 13 of 2026 is January 2027,
// and month 0 is December 2025. A doubled dash still gives March, but a third piece, a missing
// month or trailing letters refuse the key. The twenty-digit year does not fit a 64-bit integer,
// which must also end in a refusal and not in a wrapped number.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingMonthParse,
                         testing::Values(MonthKeyCase{"2026-03", QDate(2026, 3, 1)},
                                         MonthKeyCase{"2026-3", QDate(2026, 3, 1)},
                                         MonthKeyCase{"2026--03", QDate(2026, 3, 1)},
                                         MonthKeyCase{"2026-13", QDate(2027, 1, 1)},
                                         MonthKeyCase{"2026-0", QDate(2025, 12, 1)},
                                         MonthKeyCase{"2026-03-14", std::nullopt},
                                         MonthKeyCase{"2026", std::nullopt},
                                         MonthKeyCase{"March-2026", std::nullopt},
                                         MonthKeyCase{"2026-3x", std::nullopt},
                                         MonthKeyCase{"99999999999999999999-01", std::nullopt},
                                         MonthKeyCase{"", std::nullopt}));

struct MonthTitleCase {
    const char* locale;
    const char* key;
    const char* title;
};

void PrintTo(const MonthTitleCase& c, std::ostream* out) {
    *out << c.locale << " " << c.key;
}

class MeetingMonthTitle : public testing::TestWithParam<MonthTitleCase> {};

// The key goes through the same rollover as in parsing, and a key that cannot be read is returned
// as its own title, so a caller has no separate failure to handle.
TEST_P(MeetingMonthTitle, namesTheMonthAndYearInTheLocalesWords) {
    EXPECT_EQ(meeting_month::title(QString::fromUtf8(GetParam().key), QLocale(QString::fromUtf8(GetParam().locale)),
                                   monthZone),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingMonthTitle,
                         testing::Values(MonthTitleCase{"en_US", "2026-03", "March 2026"},
                                         MonthTitleCase{"de_DE", "2026-03", "März 2026"},
                                         MonthTitleCase{"en_US", "2026-13", "January 2027"},
                                         MonthTitleCase{"en_US", "bad", "bad"},
                                         MonthTitleCase{"en_US", "", ""}));

// The Japanese pattern shows that the order and the literal characters belong to the locale: the
// year stays in front, and the characters after year and month survive when the day is dropped.
TEST(LocaleDatePatterns, monthYearDropsTheWeekdayAndTheDay) {
    EXPECT_EQ(locale_date_patterns::monthYear(QLocale(QStringLiteral("en_US"))), "MMMM yyyy");
    EXPECT_EQ(locale_date_patterns::monthYear(QLocale(QStringLiteral("de_DE"))), "MMMM yyyy");
    EXPECT_EQ(locale_date_patterns::monthYear(QLocale(QStringLiteral("ja_JP"))), QString::fromUtf8("yyyy年M月"));
}

TEST(MeetingMonthDayKey, padsMonthAndDayInTheGivenZone) {
    EXPECT_EQ(meeting_month::dayKey(QDateTime(QDate(2026, 3, 5), QTime(9, 0), monthZone), monthZone), "2026-03-05");
    // 23:30 UTC on the fifth is already the sixth two hours east.
    const QDateTime lateEvening(QDate(2026, 3, 5), QTime(23, 30), monthZone);
    // The offset is in seconds east of UTC, so 7200 turns 23:30 into 01:30 of the next day.
    EXPECT_EQ(meeting_month::dayKey(lateEvening, QTimeZone(7200)), "2026-03-06");
    // An invalid date-time gives an empty key, not a malformed date.
    EXPECT_EQ(meeting_month::dayKey(QDateTime(), monthZone), "");
}

TEST(MeetingMonthKey, padsTheMonthAndCrossesTheYearInTheGivenZone) {
    EXPECT_EQ(meeting_month::monthKey(QDateTime(QDate(2026, 3, 5), QTime(9, 0), monthZone), monthZone), "2026-03");
    // 23:30 UTC on New Year's Eve is already January two hours east.
    const QDateTime yearEnd(QDate(2025, 12, 31), QTime(23, 30), monthZone);
    EXPECT_EQ(meeting_month::monthKey(yearEnd, monthZone), "2025-12");
    EXPECT_EQ(meeting_month::monthKey(yearEnd, QTimeZone(7200)), "2026-01");
    EXPECT_EQ(meeting_month::monthKey(QDateTime(), monthZone), "");
}

// The text is wrapped in an object so that a case can be any JSON value, such as the bare string
// in the last row, and still reach the decoder as a value.
std::optional<LibraryMeetingDay> libraryMonthDay(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return LibraryMeetingDay::decode(JSONValue::fromJson(document.object().value(QStringLiteral("v"))));
}

struct MonthDayCase {
    const char* json;
    std::optional<qint64> count;  // none: the element is left out
};

void PrintTo(const MonthDayCase& c, std::ostream* out) {
    *out << c.json;
}

class LibraryMeetingDayDecoding : public testing::TestWithParam<MonthDayCase> {};

// The expected date is fixed here, so each row that should decode has to carry 2026-03-14.
TEST_P(LibraryMeetingDayDecoding, needsADateAndReadsTheCountLeniently) {
    const std::optional<LibraryMeetingDay> day = libraryMonthDay(GetParam().json);
    ASSERT_EQ(day.has_value(), GetParam().count.has_value());
    if (day) {
        EXPECT_EQ(*day, (LibraryMeetingDay{QStringLiteral("2026-03-14"), *GetParam().count}));
    }
}

// A count is taken from a number or a numeric string and cut to a whole number, so 3.7 gives 3; a
// missing or unreadable count becomes 0 and keeps the day. The date has no such fallback: an empty
// or numeric one refuses the whole element.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryMeetingDayDecoding,
                         testing::Values(MonthDayCase{R"({"date":"2026-03-14","count":3})", 3},
                                         MonthDayCase{R"({"date":"2026-03-14","count":"3"})", 3},
                                         MonthDayCase{R"({"date":"2026-03-14","count":3.7})", 3},
                                         MonthDayCase{R"({"date":"2026-03-14"})", 0},
                                         MonthDayCase{R"({"date":"2026-03-14","count":"three"})", 0},
                                         MonthDayCase{R"({"date":"","count":3})", std::nullopt},
                                         MonthDayCase{R"({"date":20260314,"count":3})", std::nullopt},
                                         MonthDayCase{R"("2026-03-14")", std::nullopt}));

TEST(LibraryMeetingDayEquality, needsBothDateAndCount) {
    EXPECT_EQ((LibraryMeetingDay{"2026-03-14", 2}), (LibraryMeetingDay{"2026-03-14", 2}));
    EXPECT_NE((LibraryMeetingDay{"2026-03-14", 2}), (LibraryMeetingDay{"2026-03-14", 3}));
    EXPECT_NE((LibraryMeetingDay{"2026-03-14", 2}), (LibraryMeetingDay{"2026-03-15", 2}));
}

}  // namespace
