#pragma once
// One meeting the server is syncing into the meeting library, as the status card lists it.

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct MeetingSyncRow {
    QString meetingId;  // never empty; the row's identity
    QString phase = QStringLiteral("pending");
    std::optional<qint64> percent;
    qint64 chunkFiles = 0;  // recorded chunk files of 6 seconds of audio each
    QString label;

    // A row from one element of the status's meeting list; nothing when the element is no object
    // or has no non-empty "meetingId".
    static std::optional<MeetingSyncRow> decode(const JSONValue& value);
    // Display order: rows in progress before waiting ones, then by start time (rows without one
    // last); ties keep their arrival order.
    static QList<MeetingSyncRow> ordered(QList<MeetingSyncRow> rows);

    const QString& id() const { return meetingId; }
    // The start time that the id carries ("meeting_<13-digit milliseconds>_<suffix>").
    std::optional<QDateTime> startedAt() const;
    // Queued and not started: no progress figure yet and the phase "pending" or "queued".
    bool isWaiting() const;
    // The line under the row's title.
    QString stage() const;
    // The start time in the locale's words ("3:04 PM meeting", or with month and day when it is
    // not today in zone); the callers pass the app clock's now.
    QString title(const QDateTime& now, const QTimeZone& zone, const QLocale& locale,
                  QCalendar calendar = QCalendar()) const;

    bool operator==(const MeetingSyncRow&) const = default;
};
