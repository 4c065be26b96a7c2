#pragma once
// The running application's version and build, as the helper is told them with --current-version
// and --current-build, read from the raw values that the installed application carries.

#include <QString>
#include <QStringList>
#include <optional>

struct AppIdentity {
    // The short version text ("1.4.2") and the build number text ("512") as installed; absent
    // when the installation carries none.
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;

    // The short version, or "0.0.0" when there is none.
    QString currentVersion() const;
    // The build number read as a decimal integer (an optional sign, then digits only); 0 when
    // absent or not such an integer.
    qint64 currentBuild() const;

    // "--current-version", the version, "--current-build", the build.
    QStringList versionArguments() const;

    // The version and build this copy of Kiv Control was built as.
    static AppIdentity ofThisBuild();
};
