#pragma once
// The coverage line of the learning feed: each learning store's state and count, as both list
// replies of "context-learning" carry them under "coverage".

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct LearningCoverage {
    QString store;
    QString state = QStringLiteral("unknown");
    std::optional<qint64> count;

    friend bool operator==(const LearningCoverage&, const LearningCoverage&) = default;

    const QString& id() const { return store; }

    // One row per store whose value is an object, the stores sorted by code point (not by UTF-16
    // unit, which would put a key beyond U+FFFF before one in U+E000..U+FFFF); nothing for a
    // value that is no object.
    static QList<LearningCoverage> list(const JSONValue& coverage);
};
