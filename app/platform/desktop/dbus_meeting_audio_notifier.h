#pragma once
// Meeting-audio notifications through the freedesktop notification service on a D-Bus
// connection. Each post reuses, as the id to replace, the id the service gave that session's last
// notification, so an updated alert takes the place of the earlier one; a withdrawal closes it.
// The desktop has no per-application permission: a service that answers counts as authorized with
// alerts on, none as denied.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <optional>

#include "platform/desktop/meeting_audio_notifier.h"

class DBusMeetingAudioNotifier final : public QObject, public MeetingAudioNotifier {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
    // How long one call may wait for the service (D-Bus activation may start it first).
    static constexpr int callLimitMilliseconds = 10'000;

    DBusMeetingAudioNotifier(QDBusConnection connection, SystemLog& log, QObject* parent = nullptr);

    void requestAuthorization() override;
    void alertsAllowed(QObject* context, std::function<void(NotificationPermission)> done) override;
    void post(const MeetingAudioWatch& row) override;
    void removeDelivered(const QStringList& sessionIds) override;

private slots:
    void notificationClosed(uint id, uint reason);

private:
    // One session's notification: the id the service gave it, and what waits while a post of it
    // is on its way (a newer row, or a withdrawal), so that no second notification appears.
    struct Delivery {
        std::optional<uint> id;
        bool posting = false;
        std::optional<MeetingAudioWatch> nextRow;
        bool closeWhenPosted = false;
    };

    // The service's close signal is followed from the first use on.
    void followClosedNotifications();
    QDBusMessage methodCall(const QString& method) const;
    void send(const QString& identifier, const MeetingAudioWatch& row);
    void posted(const QString& identifier, const MeetingAudioWatch& row, std::optional<uint> id, const QString& error);
    void close(uint id);

    QDBusConnection connection_;
    SystemLog& log_;
    bool followingClosed_ = false;
    // The missing notification service has been told once; asking again adds no line.
    bool unavailableSaid_ = false;
    QHash<QString, Delivery> deliveries_;
};
