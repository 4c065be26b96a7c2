// The StatusNotifier watcher's presence on the session bus and its host, asked once without
// waiting and then followed.
#include "platform/desktop/status_notifier_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

DBusStatusNotifierWatch::DBusStatusNotifierWatch(QDBusConnection connection, QObject* parent)
    : StatusNotifierWatch(parent),
      watcher_(new QDBusServiceWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::changed);
    if (!connection.isConnected()) return;
    // The bus sends the watcher's signals to whichever program owns its name now, so the rules
    // hold across the watcher's restarts.
    for (const QString& signal : {hostRegisteredSignal, hostUnregisteredSignal})
        connection.connect(serviceName, objectPath, serviceName, signal, this, SLOT(hostCameOrWent()));
    // The property Qt reads when it first decides between its D-Bus tray and the X11 one.
    QDBusMessage ask = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << serviceName << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* answer = new QDBusPendingCallWatcher(connection.asyncCall(ask, callLimitMilliseconds), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, &DBusStatusNotifierWatch::heard);
}

void DBusStatusNotifierWatch::heard(QDBusPendingCallWatcher* answer) {
    answer->deleteLater();
    const QDBusMessage reply = answer->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
        hostRegistered_ = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    emit answered();
}

void DBusStatusNotifierWatch::hostCameOrWent() { emit changed(); }
