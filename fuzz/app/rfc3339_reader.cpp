// The strict internet date-time reader: it takes only texts of the exact form (a full date, "T",
// a full time with an optional fraction, "Z" or a "+hh:mm" offset), and the instant it reads comes
// back unchanged through the form written in UTC (for the years Qt writes): an instant whose UTC
// year the form cannot write (before 0000 or past 9999, reached through an offset) is refused.

#include <QRegularExpression>
#include <QTimeZone>

#include "fuzz_target.h"
#include "models/time/internet_date_time.h"

KIV_FUZZ_TARGET(rfc3339_reader) {
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::optional<qint64> milliseconds = internet_date_time::parseMilliseconds(text);
    const std::optional<QDateTime> instant = internet_date_time::parse(text);
    KIV_FUZZ_PROMISE(milliseconds.has_value() == instant.has_value());
    if (!milliseconds) return;
    static const QRegularExpression form(
        QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    KIV_FUZZ_PROMISE(form.match(text).hasMatch());
    KIV_FUZZ_PROMISE(instant && instant->isValid() && instant->toMSecsSinceEpoch() == *milliseconds);
    static const qint64 first = *internet_date_time::parseMilliseconds(u"0000-01-01T00:00:00Z");
    static const qint64 last = *internet_date_time::parseMilliseconds(u"9999-12-31T23:59:59.999Z");
    KIV_FUZZ_PROMISE(*milliseconds >= first && *milliseconds <= last);
    // Qt writes no ISO text for a year before 1 (it has no year 0), which the form allows.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
    if (utc.date().year() < 1) return;
    KIV_FUZZ_PROMISE(internet_date_time::parseMilliseconds(utc.toString(Qt::ISODateWithMs)) == milliseconds);
}
