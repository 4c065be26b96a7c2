// The fake notification service's answers.
#include "support-app/fake_notification_service.h"

#include <QStringList>

// Picks the answer by the member name alone and stores the arguments of Notify and
// CloseNotification before replying. A close requested over the bus also goes through
// emitClosed(), so its caller gets the reply first and the signal after it. Returning false tells
// Qt that the message was not handled.
bool FakeNotificationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QList<QVariant> arguments = message.arguments();
    if (message.member() == QLatin1String("Notify")) {
        const uint replaces = arguments.value(1).toUInt();
        notifies.append(
            {arguments.value(0).toString(), replaces, arguments.value(3).toString(), arguments.value(4).toString()});
        // A replacement keeps its id and uses up no number: new, replace 7, new are answered with
        // 7, 7 and 8.
        connection.send(message.createReply(QVariant::fromValue(replaces != 0 ? replaces : nextId++)));
    } else if (message.member() == QLatin1String("CloseNotification")) {
        closes.append(arguments.value(0).toUInt());
        connection.send(message.createReply());
        emitClosed(arguments.value(0).toUInt());
    } else if (message.member() == QLatin1String("GetCapabilities")) {
        connection.send(message.createReply(QVariant(QStringList{QStringLiteral("body")})));
    } else if (message.member() == QLatin1String("GetServerInformation")) {
        connection.send(message.createReply(
            QList<QVariant>{QStringLiteral("fake"), QStringLiteral("kiv"), QStringLiteral("1"), QStringLiteral("1.2")}));
    } else {
        return false;
    }
    return true;
}

void FakeNotificationService::emitClosed(uint id) {
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("NotificationClosed"));
    // Both values are unsigned, which gives the signal the signature "uu".
    signal << id << 2u;
    connection_.send(signal);
}
