// Launch at login as an XDG autostart entry: every freedesktop session starts the programs whose
// entries lie in the autostart folder. The entry is written whole or not at all.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "platform/desktop/launch_at_login.h"

namespace {

const QString entryFileName = QStringLiteral("kiv-control.desktop");

// One argument of an Exec line, quoted as the desktop entry format asks: inside double quotes a
// backslash escapes '"', '`', '$' and '\'; a literal '%' is doubled; and because the value is
// also a string, every backslash is written twice on top of that.
QString quotedExecArgument(const QString& argument) {
    QString quoted;
    for (const QChar character : argument) {
        if (character == QLatin1Char('"') || character == QLatin1Char('`') || character == QLatin1Char('$') ||
            character == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += character;
        if (character == QLatin1Char('%')) quoted += QLatin1Char('%');
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar character) { return character.category() == QChar::Other_Control; });
}

class XdgAutostartEntry final : public LaunchAtLogin {
public:
    XdgAutostartEntry(QString autostartFolder, QString executable)
        : folder_(std::move(autostartFolder)), executable_(std::move(executable)) {}

    bool isEnabled() const override { return QFile::exists(entryPath()); }

    std::optional<QString> enable() override {
        if (executable_.isEmpty() || hasControlCharacters(executable_))
            return QStringLiteral("The application's location cannot be written into an autostart entry.");
        if (!QDir().mkpath(folder_)) return QStringLiteral("Could not create the folder %1.").arg(folder_);
        QSaveFile file(entryPath());
        if (!file.open(QIODevice::WriteOnly)) return cannotWrite(file.errorString());
        file.write(entryText().toUtf8());
        if (!file.commit()) return cannotWrite(file.errorString());
        return std::nullopt;
    }

    std::optional<QString> disable() override {
        QFile file(entryPath());
        if (!file.exists() || file.remove()) return std::nullopt;
        return QStringLiteral("Could not remove %1: %2.").arg(entryPath(), file.errorString());
    }

private:
    QString entryPath() const { return QDir(folder_).filePath(entryFileName); }

    QString entryText() const {
        return QStringLiteral(
                   "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Kiv Control\n"
                   "Comment=Starts Kiv Control when you log in\n"
                   "Exec=%1\n"
                   "Terminal=false\n"
                   "X-GNOME-Autostart-enabled=true\n")
            .arg(quotedExecArgument(executable_));
    }

    QString cannotWrite(const QString& reason) const {
        return QStringLiteral("Could not write %1: %2.").arg(entryPath(), reason);
    }

    const QString folder_;
    const QString executable_;
};

}  // namespace

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(const QString& autostartFolder, const QString& executable) {
    return std::make_unique<XdgAutostartEntry>(autostartFolder, executable);
}

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin() {
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return makeLaunchAtLogin(QDir(configFolder).filePath(QStringLiteral("autostart")),
                             QCoreApplication::applicationFilePath());
}
