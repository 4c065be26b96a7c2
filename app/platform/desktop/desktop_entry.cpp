// The application's desktop entries as files: their text, their icon and their writing.
#include "platform/desktop/desktop_entry.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "models/storage/bounded_file.h"

namespace {

// An entry or icon already on disk larger than this is not the application's: it is replaced.
constexpr qint64 entryFileReadLimit = 1 << 20;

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

// Writes `bytes` whole at `path` unless they stand there already.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& failure) {
    if (readBoundedRegularFile(path, entryFileReadLimit, FinalLink::refused) == bytes) return true;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    failure = file.errorString();
    return false;
}

// The icon's picture at its place; false where there is none to name.
bool writeIcon(const DesktopEntryPlace& place) {
    if (place.iconFile.isEmpty() || !place.drawIcon || hasControlCharacters(place.iconFile)) return false;
    if (!QDir().mkpath(QFileInfo(place.iconFile).path())) return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !place.drawIcon().save(&buffer, "PNG")) return false;
    QString failure;
    return writeWhole(place.iconFile, png, failure);
}

}  // namespace

QString applicationDesktopId() { return QStringLiteral("kiv-control"); }

QString desktopEntryPath(const QString& folder) {
    return QDir(folder).filePath(applicationDesktopId() + QStringLiteral(".desktop"));
}

QString thisUsersIconFile() {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataFolder).filePath(QStringLiteral("icons/hicolor/256x256/apps/%1.png").arg(applicationDesktopId()));
}

QString desktopEntryText(const QString& comment, const QString& exec, const QString& named, const QString& moreLines) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kiv Control\n"
               "Comment=%1\n"
               "Exec=%2\n"
               "%3"
               "Terminal=false\n")
               .arg(comment, exec, named) +
           moreLines;
}

std::optional<QString> writeDesktopEntry(const DesktopEntryPlace& place, const QString& comment, const QString& moreLines,
                                         const std::optional<QString>& exec) {
    if (!exec && (place.executable.isEmpty() || hasControlCharacters(place.executable)))
        return QStringLiteral("The application's location cannot be written into a desktop entry.");
    if (!QDir().mkpath(place.folder)) return QStringLiteral("Could not create the folder %1.").arg(place.folder);
    const QString icon = writeIcon(place) ? QStringLiteral("Icon=%1\n").arg(escapedValue(place.iconFile)) : QString();
    // The instance name of the application's windows is what a task list matches them by.
    const QString named = icon + QStringLiteral("StartupWMClass=%1\n").arg(applicationDesktopId());
    const QString text = desktopEntryText(comment, exec.value_or(quotedExecArgument(place.executable)), named, moreLines);
    QString failure;
    if (writeWhole(desktopEntryPath(place.folder), text.toUtf8(), failure)) return std::nullopt;
    return QStringLiteral("Could not write %1: %2.").arg(desktopEntryPath(place.folder), failure);
}
