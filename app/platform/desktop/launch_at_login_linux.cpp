// Launch at login as an XDG autostart entry: every freedesktop session starts the programs whose
// entries lie in the autostart folder. The entry is written whole or not at all, and names the
// application's icon and its windows' class, so that a task list shows the icon for its windows.
// An entry an earlier build wrote, which named neither, is brought up to date when the application
// starts; an entry the user changed is theirs and left as it is.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "models/storage/bounded_file.h"
#include "platform/desktop/launch_at_login.h"

namespace {

const QString autostartComment = QStringLiteral("Starts Kiv Control when you log in");
const QString autostartLines = QStringLiteral("X-GNOME-Autostart-enabled=true\n");

// The Exec value of an entry some build of the application wrote, which is these lines and no
// others, whether it names the icon and the windows' class or not; nothing for any other entry.
std::optional<QString> execOfOwnEntry(QString text) {
    static const QRegularExpression namedLine(QStringLiteral("^(Icon|StartupWMClass)=[^\n]*\n"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression execLine(QStringLiteral("^Exec=([^\n]*)\n"), QRegularExpression::MultilineOption);
    text.remove(namedLine);
    const QString exec = execLine.match(text).captured(1);
    if (exec.isEmpty() || text != desktopEntryText(autostartComment, exec, {}, autostartLines)) return std::nullopt;
    return exec;
}

// An entry is a few lines: one far larger is not the application's.
constexpr qint64 maximumEntryBytes = 64 * 1024;

class XdgAutostartEntry final : public LaunchAtLogin {
public:
    explicit XdgAutostartEntry(DesktopEntryPlace place) : place_(std::move(place)) {}

    bool isEnabled() const override { return QFile::exists(desktopEntryPath(place_.folder)); }

    std::optional<QString> enable() override {
        return writeDesktopEntry(place_, autostartComment, autostartLines);
    }

    // An entry an earlier build wrote names the icon and the windows' class as this build's does,
    // and still starts what it started. A linked entry is left a link.
    void bringUpToDate() {
        const std::optional<QByteArray> bytes =
            readBoundedRegularFile(desktopEntryPath(place_.folder), maximumEntryBytes, FinalLink::refused);
        if (!bytes) return;
        if (const std::optional<QString> exec = execOfOwnEntry(QString::fromUtf8(*bytes)))
            writeDesktopEntry(place_, autostartComment, autostartLines, exec);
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
    auto entry =
        std::make_unique<XdgAutostartEntry>(DesktopEntryPlace{autostartFolder, executable, iconFile, std::move(drawIcon)});
    entry->bringUpToDate();
    return entry;
}

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(std::function<QImage()> drawIcon) {
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return makeLaunchAtLogin(QDir(configFolder).filePath(QStringLiteral("autostart")),
                             QCoreApplication::applicationFilePath(), thisUsersIconFile(), std::move(drawIcon));
}
