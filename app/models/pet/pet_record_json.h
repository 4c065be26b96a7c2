#pragma once
// The stored form shared by the pet's own records (finished entries, job runs): JSON objects whose
// dates are seconds since 2001-01-01 00:00:00 UTC. A member that is present with the wrong type
// refuses the whole record, so a damaged list is never half read; null counts as absent.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace pet_record_json {

// A member read as its type: absent (or null), present, or present with another type (refused).
template <typename T>
struct Member {
    bool refused = false;
    std::optional<T> value;
};

Member<QString> text(const QJsonObject& object, QLatin1StringView key);
Member<bool> flag(const QJsonObject& object, QLatin1StringView key);
// A whole number within int; a fraction or a number beyond it is refused.
Member<int> integer(const QJsonObject& object, QLatin1StringView key);
// Seconds since the reference date, fractions kept to the millisecond; a number too far from it
// to be a date is refused.
Member<QDateTime> date(const QJsonObject& object, QLatin1StringView key);

double referenceSeconds(const QDateTime& date);

}  // namespace pet_record_json
