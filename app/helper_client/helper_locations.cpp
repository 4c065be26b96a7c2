// Chooses the helper executable among its copies.
#include "helper_client/helper_locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString helperName = QStringLiteral("kiv-control-helper");
const QString stableFolder = QStringLiteral("Library/Application Support/Kiv Control/bin");

// Links are followed, so a link to an executable file counts. The file test is needed because
// folders usually carry the execute bit too.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace

HelperLocations HelperLocations::forThisApplication() {
    return {QDir::homePath(), QCoreApplication::applicationDirPath()};
}

QString HelperLocations::stableHelperPath() const {
    return QDir(homeFolder).filePath(stableFolder + QLatin1Char('/') + helperName);
}

QString HelperLocations::bundledHelperPath() const {
    return QDir(bundledFolder).filePath(helperName);
}

std::optional<QString> HelperLocations::chooseExecutable(const std::optional<QString>& executableOverride,
                                                         bool preferStable) const {
    if (executableOverride) return executableOverride;
    const QString stable = stableHelperPath();
    if (preferStable && isExecutableFile(stable)) return stable;
    // An empty folder would make QDir mean the working folder, and a file of that name lying there
    // could be chosen.
    if (!bundledFolder.isEmpty() && isExecutableFile(bundledHelperPath())) return bundledHelperPath();
    // With preferStable false this is the stable copy's first test, reached when the shipped copy
    // does not count.
    if (isExecutableFile(stable)) return stable;
    return std::nullopt;
}
