#pragma once
// How a preference value is written to the preferences file. JSON alone cannot tell an integer from
// a real, or a string from data or a date, so each value is an object naming its type:
// {"integer": 12}, {"real": 1.5}, {"bool": true}, {"string": "x"}, {"data": "<base64>"},
// {"date": "2024-05-01T09:30:00.000Z"}, {"array": [...]}, {"dictionary": {...}}.

#include <QJsonValue>
#include <QVariant>
#include <optional>

namespace preference_coding {

// The value in the store's own types (bool, qint64, finite double, QString, QByteArray, a valid
// QDateTime, QVariantList, QVariantMap; other integer types and QStringList are converted);
// nothing when it, or an element inside it, cannot be stored.
std::optional<QVariant> normalized(const QVariant& value);

// The tagged form of a normalized value.
QJsonValue encode(const QVariant& value);

// A normalized value from its tagged form; nothing when the form is not one of the above.
std::optional<QVariant> decode(const QJsonValue& tagged);

}  // namespace preference_coding
