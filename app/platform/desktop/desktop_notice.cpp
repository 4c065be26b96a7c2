// The Notify call of the freedesktop notification service, made and awaited in one step.
#include "platform/desktop/desktop_notice.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

// A disconnected bus returns false before any message is built; otherwise the caller's thread
// blocks until an answer, an error or the time limit.
bool postDesktopNotice(QDBusConnection bus, const QString& summary, const QString& body, int waitMs) {
    if (!bus.isConnected()) return false;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                       QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify's signature is susssasa{sv}i, so the id must stay unsigned: 0 replaces nothing, and
    // -1 leaves the expiry to the service.
    notify << QStringLiteral("Kiv Control") << 0u << QString() << summary << body << QStringList() << QVariantMap()
           << -1;
    return bus.call(notify, QDBus::Block, waitMs).type() == QDBusMessage::ReplyMessage;
}
