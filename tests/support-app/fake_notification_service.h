#pragma once
// The desktop's notification service as the tests' bus offers it: answers Notify (numbering new
// notifications from 7 on), CloseNotification, GetCapabilities and GetServerInformation, records
// what it was sent, and signals a close as the desktop does when the user dismisses one.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>

class FakeNotificationService final : public QDBusVirtualObject {
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

    struct NotifyCall {
        QString application;
        uint replacesId = 0;
        QString summary;
        QString body;
    };

    explicit FakeNotificationService(QDBusConnection connection) : connection_(std::move(connection)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The user dismissed a notification on the desktop.
    void emitClosed(uint id);

    QList<NotifyCall> notifies;
    QList<uint> closes;

private:
    QDBusConnection connection_;
    uint nextId = 7;
};
