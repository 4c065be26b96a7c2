#pragma once
// One finished run of a scheduled background job in today's ledger, and its stored form.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct ScheduledJobRun {
    QString id;  // the job session's own session id
    QString label;
    QString script;
    std::optional<QDateTime> startedAt;  // the job session's creation, when it was known
    QDateTime finishedAt;

    friend bool operator==(const ScheduledJobRun&, const ScheduledJobRun&) = default;

    // Seconds from start to finish, never negative; nothing without a start.
    std::optional<double> duration() const;
    // "45s", "1m 30s", "5m", "1h 5m", "2h": whole seconds, halves away from zero; a negative or
    // non-finite value reads "0s".
    static QString durationLabel(double seconds);

    // A JSON array of objects; "startedAt" is left out for a run without a start.
    static QByteArray encodeList(const QList<ScheduledJobRun>& runs);
    // Nothing unless every entry has "id", "label" and "script" texts and a "finishedAt" date;
    // "startedAt" may be absent or null.
    static std::optional<QList<ScheduledJobRun>> decodeList(const QByteArray& data);
};
