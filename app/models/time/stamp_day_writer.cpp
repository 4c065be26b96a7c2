// A stamp's day in the locale's words, with the zone and pattern looked up once.
#include "models/time/stamp_day_writer.h"

#include "models/time/internet_date_time.h"
#include "models/time/locale_date_patterns.h"
#include "models/time/meeting_month.h"

StampDayWriter::StampDayWriter(const QLocale& locale, const QTimeZone& zone, QCalendar calendar)
    : locale_(locale), zone_(zone), calendar_(calendar), pattern_(locale_date_patterns::monthDayYear(locale)) {}

QString StampDayWriter::dayText(const QString& stamp) const {
    const QStringView trimmed = QStringView(stamp).trimmed();
    // The instant's date in the zone directly: a day key in between would be written and read again.
    std::optional<QDate> day;
    if (const std::optional<QDateTime> instant = internet_date_time::parse(trimmed))
        day = instant->toTimeZone(zone_).date();
    else
        day = meeting_month::dayOfKey(trimmed.toString(), calendar_);
    if (!day || !day->isValid()) return trimmed.toString();
    auto written = written_.constFind(*day);
    if (written == written_.cend()) written = written_.insert(*day, locale_.toString(*day, pattern_, calendar_));
    return *written;
}
