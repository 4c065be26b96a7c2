#pragma once
// The user's one choice of order for every searchable list of the app (newest, oldest, best
// match), the stable ordering it stands for, and the reading of the timestamp texts those lists
// date their items by.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <optional>

enum class SearchRecency { newest, oldest, match };

namespace search_recency {

inline const QList<SearchRecency> allCases = {SearchRecency::newest, SearchRecency::oldest, SearchRecency::match};

QString rawValue(SearchRecency recency);
QString title(SearchRecency recency);
// Exactly one of the three raw values, case-sensitive.
std::optional<SearchRecency> fromRawValue(const QString& raw);

// A new list in the chosen order (stable): newest and oldest by date with undated items last and
// equal dates by higher score; match by score with equal scores by later date (undated as the
// most distant past). Equal on both keys keeps the input order.
template <typename Item>
QList<Item> sorted(QList<Item> items, SearchRecency recency,
                   const std::function<std::optional<QDateTime>(const Item&)>& date,
                   const std::function<double(const Item&)>& score) {
    struct Keyed {
        std::optional<qint64> milliseconds;
        double score;
        qsizetype index;
    };
    std::vector<Keyed> keys;
    keys.reserve(static_cast<size_t>(items.size()));
    for (qsizetype index = 0; index < items.size(); ++index) {
        const std::optional<QDateTime> when = date(items.at(index));
        keys.push_back({when ? std::optional<qint64>(when->toMSecsSinceEpoch()) : std::nullopt,
                        score(items.at(index)), index});
    }
    auto laterFirst = [](const Keyed& a, const Keyed& b) {
        // Undated counts as the most distant past.
        if (a.milliseconds.has_value() != b.milliseconds.has_value()) return a.milliseconds.has_value();
        return a.milliseconds && *a.milliseconds > *b.milliseconds;
    };
    auto sameDate = [](const Keyed& a, const Keyed& b) { return a.milliseconds == b.milliseconds; };
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        switch (recency) {
        case SearchRecency::newest:
            if (!sameDate(a, b)) return laterFirst(a, b);
            return a.score > b.score;
        case SearchRecency::oldest:
            if (!sameDate(a, b)) {
                // Undated counts as the most distant future.
                if (a.milliseconds.has_value() != b.milliseconds.has_value()) return a.milliseconds.has_value();
                return *a.milliseconds < *b.milliseconds;
            }
            return a.score > b.score;
        case SearchRecency::match:
            if (a.score != b.score) return a.score > b.score;
            return laterFirst(a, b);
        }
        return false;
    });
    QList<Item> result;
    result.reserve(items.size());
    for (const Keyed& key : keys) result.append(std::move(items[key.index]));
    return result;
}

// A trimmed internet date-time, with or without a fraction; else a text of at least 10
// characters beginning with a year-month-day date gives that day at 00:00 in the zone.
std::optional<QDateTime> parseStamp(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

// A meeting's date from its date text (or, when that is under 10 characters, its file name) and
// its clock text, in the zone.
std::optional<QDateTime> meetingStamp(const QString& date, const QString& time, const QString& filename,
                                      const QTimeZone& zone = QTimeZone::systemTimeZone());

struct ClockTime {
    int hour = 0;
    int minute = 0;
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};
// "3:05 PM", "3:05PM", "09:30" or "9:30", read in the C locale.
std::optional<ClockTime> parseClock(const QString& text);

}  // namespace search_recency
