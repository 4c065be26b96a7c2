// The month calendar's weekday labels, grid shapes for Sunday- and Monday-first locales, and each
// day's look and click.
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_calendar_rules.h"
#include "support-app/printers.h"

namespace {

using meeting_calendar::Cell;
using meeting_calendar::DayCell;

// The one zone the grids here are built in, so the expected dates do not shift with the machine's
// own time zone.
const QTimeZone calendarRulesUtc = QTimeZone::utc();

// The locale decides which weekday takes the first column, so the same month can give a different
// number of blanks for each locale.
QList<Cell> calendarRulesCells(const char* locale, const QString& month) {
    return meeting_calendar::monthCells(month, QLocale(QString::fromLatin1(locale)), calendarRulesUtc);
}

// Counts blank cells from the front until the first day. The size check comes before the read, so
// an empty or wholly blank grid ends the loop instead of reading past the end. The count doubles
// as the index: for de_DE and 2026-02, cells 0 to 5 are blank and cell 6 is the 1st, which gives
// 6.
qsizetype calendarRulesLeading(const QList<Cell>& cells) {
    qsizetype blanks = 0;
    while (blanks < cells.size() && !cells.at(blanks)) ++blanks;
    return blanks;
}

// The same count taken from the back. In the 35 cells of de_DE 2026-02, cell 34 is blank and cell
// 33 holds the 28th, so the result is 1.
qsizetype calendarRulesTrailing(const QList<Cell>& cells) {
    qsizetype blanks = 0;
    while (blanks < cells.size() && !cells.at(cells.size() - 1 - blanks)) ++blanks;
    return blanks;
}

}  // namespace

// Some letters repeat within a week, so the whole list is compared in order; a single letter would
// not tell which day comes first.
TEST(MeetingCalendarRules, WeekdayLabelsStartOnTheLocalesFirstDay) {
    EXPECT_EQ(meeting_calendar::weekdayHeaders(QLocale(QStringLiteral("en_US"))),
              (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(meeting_calendar::weekdayHeaders(QLocale(QStringLiteral("de_DE"))),
              (QStringList{"M", "D", "M", "D", "F", "S", "S"}));
}

TEST(MeetingCalendarRules, MonthShapesInSundayAndMondayFirstLocales) {
    // In each case leading blanks, days of the month and trailing blanks add up to the number of
    // cells.
    struct ShapeCase {
        const char* locale;
        const char* month;
        qsizetype leading;
        qsizetype trailing;
        qsizetype cells;
    };
    // August 2026 in en_US has 6 + 31 + 5 = 42 cells. Leap February 2028 has 2 + 29 + 4 = 35 in
    // en_US and 1 + 29 + 5 = 35 in de_DE, where the week starts a day later.
    const ShapeCase cases[] = {
        // February 2026 begins on a Sunday and has 28 days.
        {"en_US", "2026-02", 0, 0, 28},
        {"de_DE", "2026-02", 6, 1, 35},
        // February 2027 begins on a Monday.
        {"de_DE", "2027-02", 0, 0, 28},
        // A 31-day month that begins on the week's last day fills six rows.
        {"en_US", "2026-08", 6, 5, 42},
        {"de_DE", "2026-03", 6, 5, 42},
        // A 30-day month that begins on the first weekday.
        {"en_US", "2026-11", 0, 5, 35},
        {"de_DE", "2026-06", 0, 5, 35},
        // A leap February beginning on a Tuesday.
        {"en_US", "2028-02", 2, 4, 35},
        {"de_DE", "2028-02", 1, 5, 35},
    };
    for (const ShapeCase& entry : cases) {
        const QList<Cell> cells = calendarRulesCells(entry.locale, QString::fromLatin1(entry.month));
        // The cases share the same checks, so a failure has to name its locale and month.
        const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(entry.locale), QString::fromLatin1(entry.month));
        EXPECT_EQ(cells.size(), entry.cells) << name.toStdString();
        EXPECT_EQ(calendarRulesLeading(cells), entry.leading) << name.toStdString();
        EXPECT_EQ(calendarRulesTrailing(cells), entry.trailing) << name.toStdString();
        // The grid is made of whole weeks, which is why trailing blanks follow the last day.
        EXPECT_EQ(cells.size() % 7, 0) << name.toStdString();
    }
}

TEST(MeetingCalendarRules, DaysAreNumberedFromOneWithTheirKeys) {
    // With six leading blanks, day n sits at index 6 + n - 1: the 1st at 6 and the 31st at 36, so
    // 37 is the first trailing blank.
    const QList<Cell> cells = calendarRulesCells("de_DE", QStringLiteral("2026-03"));
    ASSERT_EQ(cells.size(), 42);
    EXPECT_EQ(cells.at(6), (DayCell{1, "2026-03-01"}));
    EXPECT_EQ(cells.at(36), (DayCell{31, "2026-03-31"}));
    EXPECT_FALSE(cells.at(37));
}

// Text that is not a year and a month, a null string and a full date each give an empty grid,
// while a month number past twelve is carried into the next year.
TEST(MeetingCalendarRules, AnUnreadableMonthHasNoCellsAndMonthThirteenRollsOver) {
    EXPECT_TRUE(calendarRulesCells("en_US", QStringLiteral("March")).isEmpty());
    EXPECT_TRUE(calendarRulesCells("en_US", QString()).isEmpty());
    EXPECT_TRUE(calendarRulesCells("en_US", QStringLiteral("2026-03-01")).isEmpty());
    const QList<Cell> rolled = calendarRulesCells("en_US", QStringLiteral("2026-13"));
    // Stops the test before the read at index 5 if the grid came back empty. In a Sunday-first
    // week a Friday has five blanks before it.
    ASSERT_FALSE(rolled.isEmpty());
    // January 2027 begins on a Friday.
    EXPECT_EQ(rolled.at(5), (DayCell{1, "2027-01-01"}));
}

// The later 7 neither replaces the 2 nor is added to it, and the repeated date makes no third
// entry.
TEST(MeetingCalendarRules, ADateListedTwiceKeepsItsFirstCount) {
    const QHash<QString, qint64> counts =
        meeting_calendar::countsByDay({{"2026-03-02", 2}, {"2026-03-05", 1}, {"2026-03-02", 7}});
    EXPECT_EQ(counts.value(QStringLiteral("2026-03-02")), 2);
    EXPECT_EQ(counts.value(QStringLiteral("2026-03-05")), 1);
    EXPECT_EQ(counts.size(), 2);
}

TEST(MeetingCalendarRules, EachDaysLookAndWhatItsClickSends) {
    // One day is listed with a count of zero and 2026-03-09 is left out altogether; both must look
    // and act alike.
    const QHash<QString, qint64> counts{{"2026-03-02", 3}, {"2026-03-03", 1}, {"2026-03-04", 0}};
    struct LookCase {
        const char* name;
        const char* date;
        std::optional<QString> selected;
        bool enabled;
        double opacity;
        bool dot;
        bool isSelected;
        const char* accessible;
        // The two levels mean different things. An empty outer value says the click sends nothing;
        // a filled outer value with an empty inner one says the click sends "no day", which clears
        // the choice.
        std::optional<std::optional<QString>> click;
    };
    const LookCase cases[] = {
        {"several meetings", "2026-03-02", std::nullopt, true, 1.0, true, false, "2026-03-02, 3 meetings",
         std::optional<QString>(QStringLiteral("2026-03-02"))},
        {"one meeting keeps the plural", "2026-03-03", std::nullopt, true, 1.0, true, false, "2026-03-03, 1 meetings",
         std::optional<QString>(QStringLiteral("2026-03-03"))},
        {"a count of zero", "2026-03-04", std::nullopt, false, 0.38, false, false, "2026-03-04, no meetings",
         std::nullopt},
        {"a day not listed looks the same", "2026-03-09", std::nullopt, false, 0.38, false, false,
         "2026-03-09, no meetings", std::nullopt},
        {"the selected day clears the choice", "2026-03-02", QStringLiteral("2026-03-02"), true, 1.0, true, true,
         "2026-03-02, 3 meetings", std::optional<QString>()},
        {"another day stays unselected", "2026-03-03", QStringLiteral("2026-03-02"), true, 1.0, true, false,
         "2026-03-03, 1 meetings", std::optional<QString>(QStringLiteral("2026-03-03"))},
        {"a selected empty day is drawn selected but cannot be clicked", "2026-03-04", QStringLiteral("2026-03-04"),
         false, 0.38, false, true, "2026-03-04, no meetings", std::nullopt},
    };
    for (const LookCase& entry : cases) {
        // The day number stays 2 for every case, because the expected look and click follow from
        // the date key alone.
        const DayCell cell{2, QString::fromLatin1(entry.date)};
        const meeting_calendar::DayLook look = meeting_calendar::dayLook(cell, counts, entry.selected);
        EXPECT_EQ(look.enabled, entry.enabled) << entry.name;
        EXPECT_EQ(look.opacity, entry.opacity) << entry.name;
        EXPECT_EQ(look.dotFilled, entry.dot) << entry.name;
        EXPECT_EQ(look.selected, entry.isSelected) << entry.name;
        EXPECT_EQ(look.accessibleName, QString::fromLatin1(entry.accessible)) << entry.name;
        // The click is worked out from the look just computed, so a disabled day sends nothing
        // even when it is the selected one.
        EXPECT_EQ(meeting_calendar::daySelection(cell, look), entry.click) << entry.name;
    }
}

// Only the selection is passed in, without the month on screen, so a day from another month still
// brings the button up.
TEST(MeetingCalendarRules, AllMonthShowsWhileADayIsSelectedWhereverItLies) {
    EXPECT_FALSE(meeting_calendar::showsAllMonth(std::nullopt));
    EXPECT_TRUE(meeting_calendar::showsAllMonth(QStringLiteral("2025-11-30")));
}
