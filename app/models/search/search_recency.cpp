// The recency choice's names and the timestamp readers the searchable lists share.
#include "models/search/search_recency.h"

#include <QLocale>
#include <QTime>

#include "models/time/internet_date_time.h"

namespace {

// A base-10 whole number: an optional sign, then digits only.
std::optional<int> wholeNumber(QStringView text) {
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) start = 1;
    // Refuses an empty text and a lone sign. Nine digits at most, 999999999, always fit a 32-bit
    // int, so a longer run of digits is turned away before conversion.
    if (start == text.size() || text.size() - start > 9) return std::nullopt;
    for (qsizetype index = start; index < text.size(); ++index)
        if (text[index] < u'0' || text[index] > u'9') return std::nullopt;
    bool parsed = false;
    const int value = text.toInt(&parsed);
    if (!parsed) return std::nullopt;
    return value;
}

}  // namespace

namespace search_recency {

QString rawValue(SearchRecency recency) {
    switch (recency) {
    case SearchRecency::newest: return QStringLiteral("newest");
    case SearchRecency::oldest: return QStringLiteral("oldest");
    case SearchRecency::match: return QStringLiteral("match");
    }
    return {};
}

QString title(SearchRecency recency) {
    switch (recency) {
    case SearchRecency::newest: return QStringLiteral("Newest");
    case SearchRecency::oldest: return QStringLiteral("Oldest");
    case SearchRecency::match: return QStringLiteral("Best match");
    }
    return {};
}

// Compares against rawValue() instead of repeating the names, so a stored choice reads back as
// long as allCases lists it.
std::optional<SearchRecency> fromRawValue(const QString& raw) {
    for (SearchRecency recency : allCases)
        if (rawValue(recency) == raw) return recency;
    return std::nullopt;
}

std::optional<QDateTime> parseStamp(const QString& text, const QTimeZone& zone) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // The full form must be tried first: a date-time also begins with a date, and the date reader
    // below would drop its clock time and offset.
    if (auto instant = internet_date_time::parse(trimmed)) return instant;
    // With no file name to fall back on, a text under 10 characters gives nothing here. The empty
    // time makes the result midnight in the zone.
    return meetingStamp(trimmed, QString(), QString(), zone);
}

std::optional<QDateTime> meetingStamp(const QString& date, const QString& time, const QString& filename,
                                      const QTimeZone& zone) {
    // A date text that is too short is ignored altogether, and the file name is read in its place.
    const QString& source = date.size() >= 10 ? date : filename;
    // Only the first ten characters count, so "2024-03-05-standup" gives 2024, 03 and 05. Pieces
    // after the third are ignored: "2024-3-5-a" still reads as 5 March.
    const QStringList pieces = source.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() < 3) return std::nullopt;
    const std::optional<int> year = wholeNumber(pieces.at(0));
    const std::optional<int> month = wholeNumber(pieces.at(1));
    const std::optional<int> day = wholeNumber(pieces.at(2));
    if (!year || !month || !day) return std::nullopt;
    // A missing or unreadable time does not spoil the date; it counts as 00:00.
    const ClockTime clock = parseClock(time).value_or(ClockTime{});
    // Out-of-range months and days name no day here rather than rolling over into the next.
    const QDate calendarDay(*year, *month, *day);
    if (!calendarDay.isValid()) return std::nullopt;
    const QDateTime instant(calendarDay, QTime(clock.hour, clock.minute), zone);
    // A good day and time can still fail to make an instant, for one when the zone itself is
    // invalid.
    if (!instant.isValid()) return std::nullopt;
    return instant;
}

std::optional<ClockTime> parseClock(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    static const QString patterns[] = {QStringLiteral("h:mm AP"), QStringLiteral("h:mmAP"), QStringLiteral("HH:mm"),
                                       QStringLiteral("H:mm")};
    const QLocale posix = QLocale::c();
    // The first pattern that fits wins. "3:05 PM" matches at once, while "09:30" fails both AM/PM
    // patterns and is read by the third. A text that fits none gives nothing.
    for (const QString& pattern : patterns) {
        const QTime parsed = posix.toTime(trimmed, pattern);
        if (parsed.isValid()) return ClockTime{parsed.hour(), parsed.minute()};
    }
    return std::nullopt;
}

}  // namespace search_recency
