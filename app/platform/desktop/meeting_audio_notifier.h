#pragma once
// The desktop notifications that tell the user a live meeting's audio stopped reaching this
// computer: one notification per capture session, replaced when its alert state changes and
// withdrawn when the audio returns. Behind an interface so that the model is tested with a fake.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "models/meetings/meeting_audio_watch.h"

class SystemLog;

// Numbered as the model's log lines report them.
enum class NotificationAuthorization { notDetermined = 0, denied = 1, authorized = 2, provisional = 3, ephemeral = 4 };

struct NotificationPermission {
    NotificationAuthorization authorization = NotificationAuthorization::notDetermined;
    // Whether the desktop shows this application's alerts when it is authorized.
    bool alertsOn = false;

    bool operator==(const NotificationPermission&) const = default;
};

class MeetingAudioNotifier {
public:
    virtual ~MeetingAudioNotifier() = default;

    // One identifier per capture session; a post and a withdrawal of the session both use it.
    static QString identifier(const QString& sessionId) { return QStringLiteral("meeting-audio-") + sessionId; }

    // Asks the desktop for permission to notify and returns at once; the answer is only logged.
    virtual void requestAuthorization() = 0;
    // Reads the current permission and hands it to done exactly once, on the context's thread,
    // unless the context is gone by then.
    virtual void alertsAllowed(QObject* context, std::function<void(NotificationPermission)> done) = 0;
    // Raises the row's notification at once, in place of the session's earlier one; the outcome is
    // only logged and a failed post is not retried.
    virtual void post(const MeetingAudioWatch& row) = 0;
    // Withdraws the delivered notifications of these sessions; an empty list does nothing.
    virtual void removeDelivered(const QStringList& sessionIds) = 0;
};

// The desktop's notification service on the session bus.
std::unique_ptr<MeetingAudioNotifier> makeMeetingAudioNotifier(SystemLog& log);
