#pragma once
// One coding session, or one run of a scheduled job, that the pet saw finish: the record behind
// the finished list and the ledger's counts, its stored form and the texts of its labels.

#include <QByteArray>
#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

struct PetCompletion {
    // A session's row id ("provider:sessionId"), or for a job the provider, ":job:" and its title.
    QString id;
    // The agent's own session id; "job:" and the title for a job.
    QString sessionId;
    QString name;
    QString provider;
    QString workspace;  // "Scheduled job" for jobs
    QDateTime finishedAt;
    bool seen = false;
    QString summary;
    QString jobLabel;  // not empty exactly for scheduled jobs
    QString jobScript;
    int runsToday = 0;  // runs of this job counted on the day runsDay
    QString runsDay;

    bool isScheduledJob() const { return !jobLabel.isEmpty(); }
    friend bool operator==(const PetCompletion&, const PetCompletion&) = default;

    // "2026-03-07": the date's year, month and day in the zone and calendar.
    static QString dayKey(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                          QCalendar calendar = QCalendar());
    // "3 runs today" while the count is today's, else "3 runs"; a count below 1 reads as 1.
    QString runsLabel(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                      QCalendar calendar = QCalendar()) const;
    static QString compactAge(const QDateTime& date, const QDateTime& now);

    // The stored list: a JSON array of objects with every field under its own name.
    static QByteArray encodeList(const QList<PetCompletion>& completions);
    // Nothing when the data is not such an array or one entry lacks "id", "sessionId" or
    // "finishedAt" or has a member of the wrong type: the list is read whole or not at all.
    static std::optional<QList<PetCompletion>> decodeList(const QByteArray& data);
};
