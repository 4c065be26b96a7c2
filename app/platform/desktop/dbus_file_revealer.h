#pragma once
// Revealing a file through the freedesktop file manager interface (ShowItems with the file's URI)
// on a D-Bus connection; when the call fails (no file manager on the bus, or it refused), the
// file's folder is opened with the desktop's default application instead.

#include <QDBusConnection>
#include <QObject>

#include "platform/desktop/file_revealer.h"

class DBusFileRevealer final : public QObject, public FileRevealer {
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.FileManager1");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.FileManager1");
    // How long the call may wait for the file manager (D-Bus activation may start it first).
    static constexpr int callLimitMilliseconds = 10'000;

    DBusFileRevealer(QDBusConnection connection, DesktopOpener& opener, QObject* parent = nullptr);

    void reveal(const QString& filePath) override;

private:
    QDBusConnection connection_;
    DesktopOpener& opener_;
};
