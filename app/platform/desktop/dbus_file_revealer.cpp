// ShowItems on the session bus, asynchronous so that the application never waits on the bus.
#include "platform/desktop/dbus_file_revealer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

DBusFileRevealer::DBusFileRevealer(QDBusConnection connection, DesktopOpener& opener, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), opener_(opener) {}

void DBusFileRevealer::reveal(const QString& filePath) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ShowItems"));
    // The URIs to select, and no start-up notification id.
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, callLimitMilliseconds), this);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).path());
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError()) opener_.openUrl(folder);
    });
}

std::unique_ptr<FileRevealer> makeFileRevealer(DesktopOpener& opener) {
    return std::make_unique<DBusFileRevealer>(QDBusConnection::sessionBus(), opener);
}
