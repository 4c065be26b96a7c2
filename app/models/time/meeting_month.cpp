// Month keys, day keys and the days of the month's meetings.
#include "models/time/meeting_month.h"

#include <QStringList>

#include "models/json/lenient_fields.h"
#include "models/time/locale_date_patterns.h"

namespace meeting_month {

std::optional<QDateTime> parse(const QString& key, const QTimeZone& zone, QCalendar calendar) {
    const QStringList pieces = key.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 2) return std::nullopt;
    const std::optional<qint64> year = lenient_fields::decimalInteger(pieces.at(0));
    const std::optional<qint64> month = lenient_fields::decimalInteger(pieces.at(1));
    // The bounds keep both numbers within int for the casts below; 120000 months are 10000 years.
    if (!year || !month || *year < -9999 || *year > 9999 || *month < -120000 || *month > 120000)
        return std::nullopt;
    // Months past either end of the year count on from its first month, as the calendar does.
    const QDate first = QDate(static_cast<int>(*year), 1, 1, calendar).addMonths(static_cast<int>(*month - 1), calendar);
    // "2026-14" is January 2026 plus 13 months, February 2027. Year 0 stops here in the Gregorian
    // calendar, which has none: addMonths on an invalid date stays invalid.
    if (!first.isValid()) return std::nullopt;
    const QDateTime start(first, QTime(0, 0), zone);
    // An invalid zone makes the start invalid even when the date is good.
    if (!start.isValid()) return std::nullopt;
    return start;
}

QString title(const QString& key, const QLocale& locale, const QTimeZone& zone, QCalendar calendar) {
    const std::optional<QDateTime> start = parse(key, zone, calendar);
    if (!start) return key;
    return locale.toString(start->date(), locale_date_patterns::monthYear(locale), calendar);
}

std::optional<QDate> dayOfKey(const QString& key, QCalendar calendar) {
    const QStringList parts = key.split(QLatin1Char('-'));
    // The lengths are checked on the text because the numbers no longer show them: "2026-3-05"
    // would otherwise read as 5 March.
    if (parts.size() != 3 || parts.at(0).size() != 4 || parts.at(1).size() != 2 || parts.at(2).size() != 2)
        return std::nullopt;
    bool yearRead = false;
    bool monthRead = false;
    bool dayRead = false;
    const QDate day = calendar.dateFromParts(parts.at(0).toInt(&yearRead), parts.at(1).toInt(&monthRead),
                                             parts.at(2).toInt(&dayRead));
    // A failed toInt yields 0, so the flags are checked as well as the date. "2026-02-30" passes
    // the flags but is no day of the Gregorian calendar, so it ends here too.
    if (!yearRead || !monthRead || !dayRead || !day.isValid()) return std::nullopt;
    return day;
}

QString dayTitle(const QString& key, const QLocale& locale, QCalendar calendar) {
    const std::optional<QDate> day = dayOfKey(key, calendar);
    if (!day) return key;
    return locale.toString(*day, locale_date_patterns::monthDayYear(locale), calendar);
}

QString monthKey(const QDateTime& instant, const QTimeZone& zone, QCalendar calendar) {
    if (!instant.isValid()) return QString();
    // The zone is applied before the date is taken, as it can change the month: 23:30 UTC on 31
    // March is 01:30 on 1 April at UTC+2, giving the month 04.
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(instant.toTimeZone(zone).date());
    return QString::asprintf("%04d-%02d", parts.year, parts.month);
}

QString dayKey(const QDateTime& instant, const QTimeZone& zone, QCalendar calendar) {
    // An invalid instant has no day; an empty key matches no day rather than a made-up one.
    if (!instant.isValid()) return QString();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(instant.toTimeZone(zone).date());
    // Zero padding gives years 1 to 9999 the lengths dayOfKey asks for, so a key reads back as the
    // same day when both calls use the same calendar.
    return QString::asprintf("%04d-%02d-%02d", parts.year, parts.month, parts.day);
}

}  // namespace meeting_month

std::optional<LibraryMeetingDay> LibraryMeetingDay::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const QString date = lenient_fields::text(*object, QStringLiteral("date"));
    // Refusing an empty date here keeps the field's rule. Other text is kept unchecked, and
    // dayTitle shows it unchanged if it is no day.
    if (date.isEmpty()) return std::nullopt;
    return LibraryMeetingDay{date, lenient_fields::integer(*object, QStringLiteral("count"))};
}

QList<LibraryMeetingDay> LibraryMeetingDay::decodeList(const JSONValue& value) {
    return lenient_fields::decodeEach<LibraryMeetingDay>(value);
}
