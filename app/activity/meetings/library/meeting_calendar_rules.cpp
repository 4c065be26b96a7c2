/*
 * Works out the month calendar from plain values, with no state between calls. Headers and cells
 * both start from the locale's first weekday, so they must be given the same locale to line up.
 * Counts by day feed each day's look, and that look decides what a click on the day means.
 */
#include "activity/meetings/library/meeting_calendar_rules.h"

namespace meeting_calendar {

QStringList weekdayHeaders(const QLocale& locale) {
    // Qt numbers the days from Monday (1) to Sunday (7).
    const int first = static_cast<int>(locale.firstDayOfWeek());
    // With Sunday first (7), offset 0 gives 7 and offset 1 wraps to 1, Monday.
    QStringList labels;
    for (int offset = 0; offset < 7; ++offset)
        labels.append(locale.standaloneDayName((first - 1 + offset) % 7 + 1, QLocale::NarrowFormat));
    return labels;
}

QList<Cell> monthCells(const QString& month, const QLocale& locale, const QTimeZone& zone, QCalendar calendar) {
    const std::optional<QDateTime> first = meeting_month::parse(month, zone, calendar);
    if (!first) return {};
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(first->date());
    const int length = calendar.daysInMonth(parts.month, parts.year);
    if (length <= 0) return {};
    // Adding 7 keeps the remainder from going negative: a month starting on Saturday (6) in a
    // Sunday-first week (7) gets 6 blanks.
    const int leading = (calendar.dayOfWeek(first->date()) - static_cast<int>(locale.firstDayOfWeek()) + 7) % 7;
    QList<Cell> cells(leading, std::nullopt);
    for (int day = 1; day <= length; ++day) {
        const QString key = meeting_month::dayKey(first->addDays(day - 1), zone, calendar);
        if (!key.isEmpty()) cells.append(DayCell{day, key});
    }
    while (cells.size() % 7 != 0) cells.append(std::nullopt);
    return cells;
}

QHash<QString, qint64> countsByDay(const QList<LibraryMeetingDay>& days) {
    QHash<QString, qint64> counts;
    counts.reserve(days.size());
    for (const LibraryMeetingDay& day : days)
        if (!counts.contains(day.date)) counts.insert(day.date, day.count);
    return counts;
}

DayLook dayLook(const DayCell& cell, const QHash<QString, qint64>& counts, const std::optional<QString>& selectedDay) {
    DayLook look;
    look.count = counts.value(cell.date, 0);
    look.selected = selectedDay == cell.date;
    look.enabled = look.count != 0;
    look.opacity = look.enabled ? 1.0 : 0.38;
    look.dotFilled = look.count >= 1;
    look.accessibleName = look.count != 0 ? cell.date + QStringLiteral(", ") + QString::number(look.count) +
                                                QStringLiteral(" meetings")
                                          : cell.date + QStringLiteral(", no meetings");
    return look;
}

std::optional<std::optional<QString>> daySelection(const DayCell& cell, const DayLook& look) {
    if (!look.enabled) return std::nullopt;
    // The outer optional is filled and the inner one empty: clear the selection, as opposed to the
    // nullopt above, which means do nothing.
    if (look.selected) return std::optional<QString>();
    return std::optional<QString>(cell.date);
}

}  // namespace meeting_calendar
