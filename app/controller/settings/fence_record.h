#pragma once
// One fenced coding thread from the helper's "fences" reply: a thread whose last turn may or may
// not have reached its agent, held closed until the user releases it.

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct FenceRecord {
    // The record's identity and the value sent to release it.
    QString target;
    QString provider;
    QString reason;
    std::optional<QString> headBefore;
    QString turnId;
    // Milliseconds since 1970; 0 when the reply gave none.
    double fencedAt = 0;

    // Missing or mistyped texts read as empty, a missing time as 0.
    static FenceRecord decode(const JSONObject& entry);

    // "Mar 14, 09:30" in the user's locale and time zone, or "unknown time" without a time.
    QString fencedAtLabel(const QLocale& locale = QLocale(), const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // Why releasing needs a look first; the same for every fence.
    static QString explanation();

    bool operator==(const FenceRecord&) const = default;
};
