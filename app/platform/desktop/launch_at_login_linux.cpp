// Launch at login as an XDG autostart entry: every freedesktop session starts the programs whose
// entries lie in the autostart folder. The entry is written whole or not at all, and names the
// application's icon and its windows' class, so that a task list shows the icon for its windows.
// An entry an earlier build wrote, which named neither, is brought up to date when the application
// starts; an entry the user changed is theirs and left as it is.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "models/storage/bounded_file.h"
#include "platform/desktop/launch_at_login.h"

namespace {

QString entryFileName() { return applicationDesktopId() + QStringLiteral(".desktop"); }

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

// A string value of the entry: a backslash is the format's escape, so it is written twice.
QString escapedValue(QString value) { return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")); }

// The lines every build of the application wrote into its entry, with `named` (the icon and the
// windows' class, which earlier builds left out) before the Terminal line.
QString entryLines(const QString& exec, const QString& named) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kiv Control\n"
               "Comment=Starts Kiv Control when you log in\n"
               "Exec=%1\n"
               "%2"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(exec, named);
}

// The Exec value of an entry some build of the application wrote, which is these lines and no
// others, whether it names the icon and the windows' class or not; nothing for any other entry.
std::optional<QString> execOfOwnEntry(QString text) {
    static const QRegularExpression namedLine(QStringLiteral("^(Icon|StartupWMClass)=[^\n]*\n"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression execLine(QStringLiteral("^Exec=([^\n]*)\n"), QRegularExpression::MultilineOption);
    text.remove(namedLine);
    const QString exec = execLine.match(text).captured(1);
    if (exec.isEmpty() || text != entryLines(exec, {})) return std::nullopt;
    return exec;
}

// An entry is a few lines: one far larger is not the application's.
constexpr qint64 maximumEntryBytes = 64 * 1024;

class XdgAutostartEntry final : public LaunchAtLogin {
public:
    XdgAutostartEntry(QString autostartFolder, QString executable, QString iconFile, std::function<QImage()> drawIcon)
        : folder_(std::move(autostartFolder)), executable_(std::move(executable)), iconFile_(std::move(iconFile)),
          drawIcon_(std::move(drawIcon)) {}

    bool isEnabled() const override { return QFile::exists(entryPath()); }

    std::optional<QString> enable() override {
        if (executable_.isEmpty() || hasControlCharacters(executable_))
            return QStringLiteral("The application's location cannot be written into an autostart entry.");
        if (!QDir().mkpath(folder_)) return QStringLiteral("Could not create the folder %1.").arg(folder_);
        const bool withIcon = writeIcon();
        return write(entryText(quotedExecArgument(executable_), withIcon));
    }

    // An entry an earlier build wrote names the icon and the windows' class as this build's does,
    // and still starts what it started. A linked entry is left a link.
    void bringUpToDate() {
        const std::optional<QByteArray> bytes = readBoundedRegularFile(entryPath(), maximumEntryBytes, FinalLink::refused);
        if (!bytes) return;
        const QString text = QString::fromUtf8(*bytes);
        const std::optional<QString> exec = execOfOwnEntry(text);
        if (!exec) return;
        if (canNameIcon() && text == entryText(*exec, true) && QFileInfo(iconFile_).isFile()) return;
        const QString updated = entryText(*exec, writeIcon());
        if (updated != text) write(updated);
    }

    std::optional<QString> disable() override {
        QFile file(entryPath());
        if (!file.exists() || file.remove()) return std::nullopt;
        return QStringLiteral("Could not remove %1: %2.").arg(entryPath(), file.errorString());
    }

private:
    QString entryPath() const { return QDir(folder_).filePath(entryFileName()); }

    // The icon's picture written whole at its place, drawn anew so that an icon of an earlier
    // build is replaced; false where there is none to name.
    bool canNameIcon() const { return !iconFile_.isEmpty() && drawIcon_ && !hasControlCharacters(iconFile_); }

    bool writeIcon() const {
        if (!canNameIcon()) return false;
        if (!QDir().mkpath(QFileInfo(iconFile_).path())) return false;
        QSaveFile file(iconFile_);
        return file.open(QIODevice::WriteOnly) && drawIcon_().save(&file, "PNG") && file.commit();
    }

    QString entryText(const QString& exec, bool withIcon) const {
        // The instance name of the application's windows is what a task list matches them by.
        const QString icon = withIcon ? QStringLiteral("Icon=%1\n").arg(escapedValue(iconFile_)) : QString();
        return entryLines(exec, icon + QStringLiteral("StartupWMClass=%1\n").arg(applicationDesktopId()));
    }

    std::optional<QString> write(const QString& text) const {
        QSaveFile file(entryPath());
        if (!file.open(QIODevice::WriteOnly)) return cannotWrite(file.errorString());
        file.write(text.toUtf8());
        if (!file.commit()) return cannotWrite(file.errorString());
        return std::nullopt;
    }

    QString cannotWrite(const QString& reason) const {
        return QStringLiteral("Could not write %1: %2.").arg(entryPath(), reason);
    }

    const QString folder_;
    const QString executable_;
    const QString iconFile_;
    const std::function<QImage()> drawIcon_;
};

}  // namespace

QString applicationDesktopId() { return QStringLiteral("kiv-control"); }

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(const QString& autostartFolder, const QString& executable,
                                                 const QString& iconFile, std::function<QImage()> drawIcon) {
    auto entry = std::make_unique<XdgAutostartEntry>(autostartFolder, executable, iconFile, std::move(drawIcon));
    entry->bringUpToDate();
    return entry;
}

std::unique_ptr<LaunchAtLogin> makeLaunchAtLogin(std::function<QImage()> drawIcon) {
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return makeLaunchAtLogin(QDir(configFolder).filePath(QStringLiteral("autostart")),
                             QCoreApplication::applicationFilePath(),
                             QDir(dataFolder).filePath(QStringLiteral("icons/hicolor/256x256/apps/%1.png")
                                                           .arg(applicationDesktopId())),
                             std::move(drawIcon));
}
