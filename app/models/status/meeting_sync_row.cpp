// Decoding, start time, stage text, title and display order of the meeting sync rows.
#include "models/status/meeting_sync_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "models/time/locale_date_patterns.h"
#include "models/text/status_texts.h"

namespace {

// Must match the label's text exactly, spaces and dot included, or stage() leaves it in place.
const QString stageSuffixToDrop = QStringLiteral(" \u00B7 do not update/restart");
constexpr qsizetype millisecondDigits = 13;
constexpr qint64 chunkFilesPerMinute = 10;  // each chunk file holds 6 seconds of audio
constexpr qsizetype titleIdSuffixLength = 6;

// Milliseconds since the epoch from "meeting_<13 characters>_…"; doubled underscores are ignored.
std::optional<double> startMilliseconds(const QString& meetingId) {
    const QStringList pieces = meetingId.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // Three pieces are required, so an id that ends after its count has no start time.
    if (pieces.size() < 3 || pieces.at(0) != QLatin1String("meeting")) return std::nullopt;
    const QString& count = pieces.at(1);
    if (count.size() != millisecondDigits || count.trimmed() != count) return std::nullopt;
    bool parsed = false;
    const double milliseconds = count.toDouble(&parsed);
    if (!parsed || !std::isfinite(milliseconds)) return std::nullopt;
    return milliseconds;
}

}  // namespace

std::optional<MeetingSyncRow> MeetingSyncRow::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> meetingId = object->value(QStringLiteral("meetingId")).stringValue();
    if (!meetingId || meetingId->isEmpty()) return std::nullopt;

    MeetingSyncRow row;
    row.meetingId = *meetingId;
    // A row without a phase keeps "pending", and if it has no percent either it counts as waiting.
    row.phase = object->value(QStringLiteral("phase")).stringValue().value_or(row.phase);
    row.percent = object->value(QStringLiteral("percent")).intValue();
    row.chunkFiles = object->value(QStringLiteral("chunkFiles")).intValue().value_or(0);
    row.label = object->value(QStringLiteral("label")).stringValue().value_or(QString());
    return row;
}

QList<MeetingSyncRow> MeetingSyncRow::ordered(QList<MeetingSyncRow> rows) {
    auto startKey = [](const MeetingSyncRow& row) {
        // Infinity sorts rows without a start behind every finite one, and two of them compare as
        // equal, so the stable sort keeps their arrival order.
        return startMilliseconds(row.meetingId).value_or(std::numeric_limits<double>::infinity());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const MeetingSyncRow& left, const MeetingSyncRow& right) {
        if (left.isWaiting() != right.isWaiting()) return !left.isWaiting();
        return startKey(left) < startKey(right);
    });
    return rows;
}

std::optional<QDateTime> MeetingSyncRow::startedAt() const {
    const std::optional<double> milliseconds = startMilliseconds(meetingId);
    // Counts written with an exponent can leave the range of a date; such a row has no start time.
    constexpr double representable = 9.2e18;
    // The bound lies just under the largest qint64 (about 9.22e18), which keeps the rounding and
    // the cast below in range. "1000000000e99" has 13 characters and parses, but is stopped here;
    // ordered() still sorts by its raw number.
    if (!milliseconds || std::fabs(*milliseconds) >= representable) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(*milliseconds)), QTimeZone::utc());
}

bool MeetingSyncRow::isWaiting() const {
    // A percent of 0 already counts as progress, so such a row is not waiting even while its phase
    // is "queued".
    return !percent && (phase == QLatin1String("pending") || phase == QLatin1String("queued"));
}

QString MeetingSyncRow::stage() const {
    if (isWaiting()) {
        if (chunkFiles <= 0) return QStringLiteral("Waiting");
        // Whole minutes, rounded down but at least 1: 25 files give 2, and 4 files give 1 instead
        // of 0.
        const qint64 minutes = std::max<qint64>(1, chunkFiles / chunkFilesPerMinute);
        return QStringLiteral("Waiting") + status_texts::separator + QString::number(minutes) +
               QStringLiteral(" min of audio");
    }
    QString cleaned = label;
    cleaned.remove(stageSuffixToDrop);
    cleaned = cleaned.trimmed();
    // A label that held nothing but the dropped suffix is empty by now, and the phase stands in
    // for it, with "in_progress" shown as "in progress".
    if (!cleaned.isEmpty()) return cleaned;
    return QString(phase).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString MeetingSyncRow::title(const QDateTime& now, const QTimeZone& zone, const QLocale& locale,
                              QCalendar calendar) const {
    const std::optional<QDateTime> start = startedAt();
    // The end of the id tells apart rows that have no start time; an id shorter than six
    // characters appears whole.
    if (!start) return QStringLiteral("Meeting ") + status_texts::ellipsis + meetingId.right(titleIdSuffixLength);

    const QDateTime localStart = start->toTimeZone(zone);
    // Both times move to the zone before their dates are compared. A start at 23:30 UTC and a now
    // of 00:30 UTC fall on the same day at UTC+2, so the title shows the time alone.
    const bool sameDay = localStart.date() == now.toTimeZone(zone).date();
    const QString timePattern = locale_date_patterns::hourMinute(locale);
    const QString pattern =
        sameDay ? timePattern : locale_date_patterns::monthDay(locale) + QLatin1Char(' ') + timePattern;
    return locale.toString(localStart, pattern, calendar) + QStringLiteral(" meeting");
}
