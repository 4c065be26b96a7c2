// Reading and writing the typed members of the pet's stored records.
#include "models/pet/pet_record_json.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 petReferenceEpochMilliseconds = 978307200000;
// About 3,000 years either way: far beyond any stamp the pet writes, well within QDateTime.
constexpr double petRecordSecondsBound = 1e11;

// A missing key reads as undefined and a stored null as null; the readers below treat both alike.
bool petRecordAbsent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

}  // namespace

namespace pet_record_json {

// Has three outcomes, which the other readers share: neither refused nor a value when absent,
// refused without a value for another type, and the value otherwise. Callers must check refused
// first, since an empty value alone does not tell absent from damaged.
Member<QString> text(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (petRecordAbsent(value)) return {};
    if (!value.isString()) return {true, std::nullopt};
    return {false, value.toString()};
}

Member<bool> flag(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (petRecordAbsent(value)) return {};
    if (!value.isBool()) return {true, std::nullopt};
    return {false, value.toBool()};
}

Member<int> integer(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (petRecordAbsent(value)) return {};
    if (!value.isDouble()) return {true, std::nullopt};
    const double number = value.toDouble();
    // The range is checked before the cast because converting a double that int cannot hold is
    // undefined. 3.0 is accepted as 3, while 3.5 and 3000000000 are refused.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return {true, std::nullopt};
    return {false, static_cast<int>(number)};
}

Member<QDateTime> date(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (petRecordAbsent(value)) return {};
    if (!value.isDouble()) return {true, std::nullopt};
    const double seconds = value.toDouble();
    // The bound must come before the rounding: it keeps seconds * 1000 within 1e14, which fits
    // qint64, and NaN or infinity never reaches llround.
    if (!std::isfinite(seconds) || std::fabs(seconds) > petRecordSecondsBound) return {true, std::nullopt};
    // A stored 1.5 becomes 1500 + 978307200000 milliseconds, half a second past 00:00:01 on the
    // reference day.
    const qint64 milliseconds = std::llround(seconds * 1000) + petReferenceEpochMilliseconds;
    return {false, QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc())};
}

double referenceSeconds(const QDateTime& date) {
    // The inverse of date for stamps it accepts. The epoch is subtracted in whole milliseconds,
    // and only the difference becomes a double, so fractions survive; dates before 2001 give
    // negative seconds.
    return static_cast<double>(date.toMSecsSinceEpoch() - petReferenceEpochMilliseconds) / 1000.0;
}

}  // namespace pet_record_json
