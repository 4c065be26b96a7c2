#pragma once
// What the library's month calendar shows, as plain values: the weekday labels in the order of the
// grid's columns, the grid's cells (blanks before the first and after the last day so that every
// row has seven), and each day's look (dot, dimming, selection, accessible name) and the day key a
// click on it sends. The calendar keeps no state: the caller passes the month, the days with
// meetings and the selected day.

#include <QCalendar>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

#include "models/time/meeting_month.h"

namespace meeting_calendar {

struct DayCell {
    int day = 1;   // of the month, from 1
    QString date;  // its day key
    bool operator==(const DayCell&) const = default;
};
// A grid cell: a day, or none for a blank.
using Cell = std::optional<DayCell>;

// The locale's seven narrow standalone day names, from its first day of the week.
QStringList weekdayHeaders(const QLocale& locale = QLocale());
// The month's days after as many blanks as its first day lies past the locale's first weekday,
// then blanks up to a multiple of seven: 28 to 42 cells. Empty for a key that does not parse.
QList<Cell> monthCells(const QString& month, const QLocale& locale = QLocale(),
                       const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());

// The meetings per day key; a date listed twice keeps its first count.
QHash<QString, qint64> countsByDay(const QList<LibraryMeetingDay>& days);

struct DayLook {
    qint64 count = 0;
    bool selected = false;
    bool enabled = false;  // a day without meetings cannot be picked
    double opacity = 0.38;
    bool dotFilled = false;
    QString accessibleName;
    bool operator==(const DayLook&) const = default;
};
DayLook dayLook(const DayCell& cell, const QHash<QString, qint64>& counts, const std::optional<QString>& selectedDay);

// What a click on the day asks of the caller: nothing for a disabled day; else the day key, or
// none (the whole month) when the day is already selected.
std::optional<std::optional<QString>> daySelection(const DayCell& cell, const DayLook& look);

// "All month" is offered while a day is selected, wherever that day lies.
inline bool showsAllMonth(const std::optional<QString>& selectedDay) { return selectedDay.has_value(); }

}  // namespace meeting_calendar
