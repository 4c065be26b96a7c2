// Notify, CloseNotification and the NotificationClosed signal of the desktop's notification
// service, each call asynchronous so that the application never waits on the bus.
#include "platform/desktop/dbus_meeting_audio_notifier.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLocale>
#include <QTimeZone>
#include <QVariantMap>
#include <utility>

#include "platform/system/system_log.h"

namespace {

const QString notifierLogArea = QStringLiteral("meeting-audio");

// The service has one body text; the meeting's start time leads it when known.
QString notificationText(const MeetingAudioWatch& row) {
    const std::optional<QString> subtitle = row.notificationSubtitle(QTimeZone::systemTimeZone(), QLocale());
    return subtitle ? *subtitle + QLatin1Char('\n') + row.notificationBody() : row.notificationBody();
}

}  // namespace

DBusMeetingAudioNotifier::DBusMeetingAudioNotifier(QDBusConnection connection, SystemLog& log, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), log_(log) {}

QDBusMessage DBusMeetingAudioNotifier::methodCall(const QString& method) const {
    return QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
}

// Subscribes once. A failed attempt leaves the flag false, so the next request, query or post
// tries again. The slot is found by its text signature, so its name and its two uint arguments
// must stay in step with this string.
void DBusMeetingAudioNotifier::followClosedNotifications() {
    if (followingClosed_) return;
    followingClosed_ = connection_.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"),
                                           this, SLOT(notificationClosed(uint, uint)));
}

// The call asks for no permission: that the service answers at all counts as granted, and what it
// says about itself is not read.
void DBusMeetingAudioNotifier::requestAuthorization() {
    followClosedNotifications();
    auto* watcher = new QDBusPendingCallWatcher(
        connection_.asyncCall(methodCall(QStringLiteral("GetServerInformation")), callLimitMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // A desktop without a notification service is a plain fact of this desktop, said once in
        // words, not as a failed authorization.
        if (finished->isError() && finished->error().type() == QDBusError::ServiceUnknown) {
            // The exchange sets the flag and yields its old value, so the first request logs the
            // sentence and later ones stay quiet.
            if (std::exchange(unavailableSaid_, true)) return;
            log_.write(notifierLogArea, QStringLiteral("notifications are unavailable on this desktop (no notification "
                                                       "service is running); meeting audio alerts show in the panel only"));
            return;
        }
        const bool granted = !finished->isError();
        log_.write(notifierLogArea, QStringLiteral("authorization granted=%1 error=%2")
                                        .arg(granted ? QStringLiteral("true") : QStringLiteral("false"),
                                             granted ? QStringLiteral("none") : finished->error().message()));
    });
}

// The watcher belongs to `context`, which also receives its signal: if `context` is destroyed
// before the reply, `done` never runs. The capabilities themselves are not read; a reply means
// authorized and an error means denied.
void DBusMeetingAudioNotifier::alertsAllowed(QObject* context, std::function<void(NotificationPermission)> done) {
    followClosedNotifications();
    auto* watcher = new QDBusPendingCallWatcher(
        connection_.asyncCall(methodCall(QStringLiteral("GetCapabilities")), callLimitMilliseconds), context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError())
                    done({NotificationAuthorization::denied, false});
                else
                    done({NotificationAuthorization::authorized, true});
            });
}

// Keeps one delivery per session identifier, so a newer row replaces the session's notification
// instead of adding another.
void DBusMeetingAudioNotifier::post(const MeetingAudioWatch& row) {
    followClosedNotifications();
    const QString identifier = MeetingAudioNotifier::identifier(row.sessionId);
    Delivery& delivery = deliveries_[identifier];
    // A new post overrides a removal that was still waiting for the call in flight.
    delivery.closeWhenPosted = false;
    if (delivery.posting) {
        // Sent once the service has named the notification this one replaces.
        delivery.nextRow = row;
        return;
    }
    send(identifier, row);
}

// Runs only while no Notify call for this identifier is in flight. Two at once could both go out
// without an id to replace and leave two notifications on the desktop.
void DBusMeetingAudioNotifier::send(const QString& identifier, const MeetingAudioWatch& row) {
    Delivery& delivery = deliveries_[identifier];
    delivery.posting = true;
    QDBusMessage message = methodCall(QStringLiteral("Notify"));
    // The arguments follow the order and D-Bus types of Notify. An id of 0 asks for a new
    // notification, and -1 leaves the expiry time to the service.
    message << QStringLiteral("Kiv Control") << delivery.id.value_or(0u) << QString() << row.notificationTitle()
            << notificationText(row) << QStringList() << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, callLimitMilliseconds), this);
    // Identifier and row are captured by value, as the caller's objects may be gone when the reply
    // comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier, row](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            posted(identifier, row, std::nullopt, reply.error().message());
        else
            posted(identifier, row, reply.value(), QString());
    });
}

// Ends the call in flight and then does what was asked meanwhile. The delivery is still in the
// map, because removal and the closed signal both leave an entry that is posting.
void DBusMeetingAudioNotifier::posted(const QString& identifier, const MeetingAudioWatch& row, std::optional<uint> id,
                                      const QString& error) {
    log_.write(notifierLogArea, QStringLiteral("post %1 state=%2 silence=%3 error=%4")
                                    .arg(identifier, row.state, QString::number(row.silenceSeconds),
                                         error.isEmpty() ? QStringLiteral("none") : error));
    Delivery& delivery = deliveries_[identifier];
    delivery.posting = false;
    // A failed post keeps the id known before, so the next one can still replace that
    // notification.
    if (id) delivery.id = id;
    // A waiting close and a waiting row exclude each other: post() clears the first,
    // removeDelivered() the second.
    if (delivery.closeWhenPosted) {
        if (delivery.id) close(*delivery.id);
        deliveries_.remove(identifier);
        return;
    }
    if (std::optional<MeetingAudioWatch> next = std::exchange(delivery.nextRow, std::nullopt)) send(identifier, *next);
}

void DBusMeetingAudioNotifier::removeDelivered(const QStringList& sessionIds) {
    for (const QString& sessionId : sessionIds) {
        const QString identifier = MeetingAudioNotifier::identifier(sessionId);
        const auto found = deliveries_.find(identifier);
        if (found == deliveries_.end()) continue;
        // The id this call will yield is not known yet, so the close is left to posted(), and a
        // waiting row is dropped so that it cannot bring the notification back.
        if (found->posting) {
            found->nextRow.reset();
            found->closeWhenPosted = true;
            continue;
        }
        if (found->id) close(*found->id);
        deliveries_.erase(found);
    }
}

void DBusMeetingAudioNotifier::close(uint id) {
    QDBusMessage message = methodCall(QStringLiteral("CloseNotification"));
    message << id;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, callLimitMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* finished) {
        // A notification the user already dismissed is gone either way.
        finished->deleteLater();
    });
}

// The signal reports closed notifications by id alone, so the deliveries are searched for it. One
// without an id never matches.
void DBusMeetingAudioNotifier::notificationClosed(uint id, uint /*reason*/) {
    for (auto delivery = deliveries_.begin(); delivery != deliveries_.end();) {
        if (delivery->id != id) {
            ++delivery;
        } else if (delivery->posting) {
            // The entry must outlive the call in flight, which reports to it; only the dead id is
            // forgotten, and a successful reply fills in the new one.
            delivery->id.reset();
            ++delivery;
        } else {
            delivery = deliveries_.erase(delivery);
        }
    }
}

std::unique_ptr<MeetingAudioNotifier> makeMeetingAudioNotifier(SystemLog& log) {
    return std::make_unique<DBusMeetingAudioNotifier>(QDBusConnection::sessionBus(), log);
}
