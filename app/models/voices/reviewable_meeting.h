#pragma once
// One meeting of the speaker review inbox, read from a row of the helper's "meetings" reply: its
// identity, where the library keeps it, its content counts and the server's summary of its voices,
// with the two lines the inbox shows under its title.

#include <QLocale>
#include <QString>
#include <optional>

#include "models/time/clock_style.h"
#include "models/json/json_value.h"

struct ReviewableMeeting {
    QString sessionId;
    QString title = QStringLiteral("Untitled meeting");
    QString date;
    QString time;
    QString domain;
    QString duration;
    QString month;
    QString filename;
    QString source;
    qint64 topicCount = 0;
    qint64 decisionCount = 0;
    qint64 actionCount = 0;
    qint64 attendeeCount = 0;
    QString recordId;
    // The row's "mutable": whether the library record may be changed.
    bool isMutable = true;
    QString librarySource = QStringLiteral("standalone_recordings");
    std::optional<QString> derivedKind;
    std::optional<QString> actionId;
    std::optional<QString> originDomain;
    // From the row's "voiceReview" object; each absent on its own when missing or of another type.
    std::optional<qint64> voiceCount;
    std::optional<qint64> unattributedVoices;
    std::optional<qint64> namedVoices;
    std::optional<bool> humanTouched;

    // Nothing for a row that is no object or has no non-empty string "sessionId"; every other field
    // falls back to its default on its own.
    static std::optional<ReviewableMeeting> decode(const JSONValue& row);

    const QString& id() const { return sessionId; }

    // Date, time in the given clock style (left out when empty) and duration, joined with " · ".
    QString dateLine(ClockStyle clock, const QLocale& locale = QLocale()) const;
    // "1 topic · 2 actions": the positive counts; the source when none is positive.
    QString countsSummary() const;

    friend bool operator==(const ReviewableMeeting&, const ReviewableMeeting&) = default;
};

size_t qHash(const ReviewableMeeting& meeting, size_t seed = 0);
