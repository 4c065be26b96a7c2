#pragma once
// The library's month keys ("2026-03") read as dates and shown as titles, the day key of a date,
// and one day of the shown month with its number of meetings. Keys are made and compared as plain
// text in the calendar and zone the caller passes (the user's current ones in the app).

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

namespace meeting_month {

// The first day of the key's month at 00:00; nothing unless the key is two decimal integers
// joined by "-". A month outside 1 to 12 rolls into the neighbouring year.
std::optional<QDateTime> parse(const QString& key, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                               QCalendar calendar = QCalendar());
// The month's name and year in the locale's words and order ("March 2026", "März 2026"); a key
// that does not parse is its own title.
QString title(const QString& key, const QLocale& locale = QLocale(),
              const QTimeZone& zone = QTimeZone::systemTimeZone(), QCalendar calendar = QCalendar());
// The day of a day key ("2026-12-29": four, two and two decimal digits joined by "-", year,
// month and day in the calendar); nothing for any other text or a day the calendar lacks.
std::optional<QDate> dayOfKey(const QString& key, QCalendar calendar = QCalendar());
// A day key ("2026-12-29", year, month and day in the calendar) as the locale writes a day, with
// the abbreviated month ("Dec 29, 2026", "29. Dez. 2026"); a text that is no such day is its own
// title.
QString dayTitle(const QString& key, const QLocale& locale = QLocale(), QCalendar calendar = QCalendar());
// The instant's year and month in the zone and calendar ("2026-03"); empty for an invalid one.
QString monthKey(const QDateTime& instant, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                 QCalendar calendar = QCalendar());
// The instant's year-month-day in the zone and calendar ("2026-03-05"); empty for an invalid one.
QString dayKey(const QDateTime& instant, const QTimeZone& zone = QTimeZone::systemTimeZone(),
               QCalendar calendar = QCalendar());

}  // namespace meeting_month

struct LibraryMeetingDay {
    QString date;  // never empty; not validated further
    qint64 count = 0;

    // A day for an object with a non-empty string "date"; "count" a number or a whole decimal
    // text, else 0.
    static std::optional<LibraryMeetingDay> decode(const JSONValue& value);
    static QList<LibraryMeetingDay> decodeList(const JSONValue& value);

    bool operator==(const LibraryMeetingDay&) const = default;
};
