// The StatusNotifier watcher's presence on the session bus, asked once and then followed.
#include "platform/status_notifier_watch.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

DBusStatusNotifierWatch::DBusStatusNotifierWatch(QDBusConnection connection, QObject* parent)
    : StatusNotifierWatch(parent),
      watcher_(new QDBusServiceWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::watcherChanged);
    if (!connection.isConnected()) return;
    // The property Qt reads when it first decides between its D-Bus tray and the X11 one.
    QDBusMessage ask = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << serviceName << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = connection.call(ask, QDBus::Block, callLimitMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return;
    hostRegistered_ = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}
