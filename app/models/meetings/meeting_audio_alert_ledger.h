#pragma once
// Which live captures the user has been alerted about, and in which state: the ledger turns each
// meeting-audio answer into the notifications to raise and the ones to withdraw, so that one alert
// state is announced once and a capture whose audio came back loses its stale notification. It
// lives in memory only; a relaunch may announce a standing alert again.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "models/meetings/meeting_audio_watch.h"

struct MeetingAudioAlertUpdate {
    // The rows to notify now, in the order of the answer.
    QList<MeetingAudioWatch> post;
    // The sessions whose delivered notification is to be withdrawn, in the order of the answer.
    QStringList resolved;

    bool operator==(const MeetingAudioAlertUpdate&) const = default;
};

struct MeetingAudioAlertLedger {
    // Session id to the alert state last notified for it ("stopped", "paused", ...).
    QMap<QString, QString> notified;

    // An alerting row is posted when its state differs from the one notified; a "reaching" row
    // withdraws a notified session; other quiet states leave the entry alone. Sessions missing
    // from the answer are forgotten without a withdrawal. The row's own alert flag decides.
    MeetingAudioAlertUpdate update(const QList<MeetingAudioWatch>& rows);

    bool operator==(const MeetingAudioAlertLedger&) const = default;
};
