#pragma once
// One live meeting capture as the helper's meeting-audio watch judged it: whether the phone's
// audio still reaches this Mac, and the row texts the control panel shows for it.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct MeetingAudioWatch {
    QString sessionId;  // never empty; the row's identity
    QString state;      // "reaching", "phone_quiet", "paused", "ending", "delayed", "stopped", or another
    bool alert = false;
    qint64 silenceSeconds = 0;
    std::optional<qint64> heartbeatAgeSeconds;
    std::optional<QDateTime> lastChunkAt;
    std::optional<QDateTime> startedAt;
    std::optional<QString> pauseReason;
    std::optional<QString> visibilityState;
    std::optional<QString> bridgeProbe;

    // A watch from one element of the reply's "sessions"; nothing when the element is no object or
    // lacks a non-empty "sessionId" or "state" string.
    static std::optional<MeetingAudioWatch> decode(const JSONValue& value);
    // Every element that decodes, in order.
    static QList<MeetingAudioWatch> decodeList(const JSONArray& elements);
    // Seconds as whole minutes, halves rounded up, at least one: "1 min", "2 min".
    static QString minutes(qint64 seconds);

    const QString& id() const { return sessionId; }
    // "Meeting audio", with the start time when several captures are live at once.
    QString rowLabel(qsizetype amongLive, const QTimeZone& zone, const QLocale& locale) const;
    // The short state text of the row.
    QString rowValue() const;
    // The sentence under an alerting row.
    QString panelCaption(const QTimeZone& zone, const QLocale& locale) const;
    // The desktop notification raised while the row alerts: its title, the meeting's start time
    // when known, and the sentence that tells the user what to do on the phone.
    QString notificationTitle() const;
    std::optional<QString> notificationSubtitle(const QTimeZone& zone, const QLocale& locale) const;
    QString notificationBody() const;

    bool operator==(const MeetingAudioWatch&) const = default;
};
