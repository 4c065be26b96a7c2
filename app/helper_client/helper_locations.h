#pragma once
// Where the app looks for kiv-control-helper: the stable copy under the home folder, which
// survives the app being replaced during an update, and the copy shipped with the app.

#include <QString>
#include <optional>

struct HelperLocations {
    QString homeFolder;
    // On macOS the shipped copy sits in the app bundle's resources; this Linux build installs it
    // beside the app's executable, so by default this is QCoreApplication::applicationDirPath().
    QString bundledFolder;

    // The real home folder ($HOME) and the folder of the running executable.
    static HelperLocations forThisApplication();

    // "Library/Application Support/Kiv Control/bin/kiv-control-helper" under the home folder.
    QString stableHelperPath() const;
    QString bundledHelperPath() const;

    // The executable to run, first match wins: the override, unchecked; with preferStable the
    // stable copy; the shipped copy; the stable copy. A copy counts only when it is a regular file
    // the user may execute. Nothing when no copy counts.
    std::optional<QString> chooseExecutable(const std::optional<QString>& executableOverride,
                                            bool preferStable) const;
};
