// The StatusNotifier watcher's presence on the session bus and its host, asked without waiting
// whenever the watcher or its host changes.
#include "platform/desktop/status_notifier_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

DBusStatusNotifierWatch::DBusStatusNotifierWatch(QDBusConnection connection, QObject* parent)
    : StatusNotifierWatch(parent),
      connection_(connection),
      watcher_(new QDBusServiceWatcher(serviceName, connection, QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    if (!connection.isConnected()) {
        answered_ = true;
        return;
    }
    // The bus sends the watcher's signals to whichever program owns its name now, so the rules
    // hold across the watcher's restarts.
    for (const QString& signal : {hostRegisteredSignal, hostUnregisteredSignal})
        connection.connect(serviceName, objectPath, serviceName, signal, this, SLOT(hostCameOrWent()));
    ask();
}

void DBusStatusNotifierWatch::hostCameOrWent() { ask(); }

void DBusStatusNotifierWatch::ownerChanged(const QString& newOwner) {
    if (!newOwner.isEmpty()) return ask();
    // No watcher, no host: an answer still on its way is of the one that left.
    ++question_;
    setHostRegistered(false);
}

void DBusStatusNotifierWatch::ask() {
    if (!connection_.isConnected()) return;
    QDBusMessage get = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << serviceName << QStringLiteral("IsStatusNotifierHostRegistered");
    const quint64 question = ++question_;
    auto* answer = new QDBusPendingCallWatcher(connection_.asyncCall(get, callLimitMilliseconds), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, question](QDBusPendingCallWatcher* finished) { heard(finished, question); });
}

void DBusStatusNotifierWatch::heard(QDBusPendingCallWatcher* answer, quint64 question) {
    answer->deleteLater();
    if (question != question_) return;
    const QDBusMessage reply = answer->reply();
    // A watcher that does not answer holds no host the item could register with.
    const bool registered = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
                            qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    setHostRegistered(registered);
}

void DBusStatusNotifierWatch::setHostRegistered(bool registered) {
    // The first answer is told whatever it says: the tray waits for it.
    const bool first = !answered_;
    answered_ = true;
    if (!first && registered == hostRegistered_) return;
    hostRegistered_ = registered;
    emit changed();
}
