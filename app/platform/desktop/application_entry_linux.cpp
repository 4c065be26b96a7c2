// The application's entry in the user's applications folder.
#include "platform/desktop/application_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

void nameApplicationForDesktop() { QGuiApplication::setDesktopFileName(applicationDesktopId()); }

// Adds the two texts particular to this entry; folder, executable and icon all come from `place`,
// so a caller can aim it at another folder.
std::optional<QString> keepApplicationEntry(const DesktopEntryPlace& place) {
    return writeDesktopEntry(place, QStringLiteral("Supervises the local Kiv Glasses server"),
                             QStringLiteral("Categories=Utility;\n"));
}

// Call it once the application object exists, as Qt cannot tell the executable's path before that.
std::optional<QString> keepThisUsersApplicationEntry(std::function<QImage()> drawIcon) {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return keepApplicationEntry({QDir(dataFolder).filePath(QStringLiteral("applications")),
                                 QCoreApplication::applicationFilePath(), thisUsersIconFile(), std::move(drawIcon)});
}
