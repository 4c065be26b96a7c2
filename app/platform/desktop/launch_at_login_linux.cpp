// Launch at login as an XDG autostart entry: every freedesktop session starts the programs whose
// entries lie in the autostart folder. The entry is written whole or not at all, and names the
// application's icon and its windows' class, so that a task list shows the icon for its windows.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/desktop/launch_at_login.h"

namespace {

class XdgAutostartEntry final : public LaunchAtLogin {
public:
    explicit XdgAutostartEntry(DesktopEntryPlace place) : place_(std::move(place)) {}

    bool isEnabled() const override { return QFile::exists(desktopEntryPath(place_.folder)); }

    std::optional<QString> enable() override {
        return writeDesktopEntry(place_, QStringLiteral("Starts Kiv Control when you log in"),
                                 QStringLiteral("X-GNOME-Autostart-enabled=true\n"));
    }

    std::optional<QString> disable() override {
        QFile file(desktopEntryPath(place_.folder));
        if (!file.exists() || file.remove()) return std::nullopt;
        return QStringLiteral("Could not remove %1: %2.").arg(file.fileName(), file.errorString());
    }

private:
    const DesktopEntryPlace place_;
};

}  // namespace

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(const QString& autostartFolder, const QString& executable,
                                                 const QString& iconFile, std::function<QImage()> drawIcon) {
    return std::make_unique<XdgAutostartEntry>(DesktopEntryPlace{autostartFolder, executable, iconFile, std::move(drawIcon)});
}

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(std::function<QImage()> drawIcon) {
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return makeLaunchAtLogin(QDir(configFolder).filePath(QStringLiteral("autostart")),
                             QCoreApplication::applicationFilePath(), thisUsersIconFile(), std::move(drawIcon));
}
