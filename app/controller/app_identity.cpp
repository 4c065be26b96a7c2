// Reading the version and build strictly, so that a malformed build number never reaches the
// helper as something it would compare.
#include "controller/app_identity.h"

#include "app_version.h"

#include <QRegularExpression>
#include <QStringList>

QString AppIdentity::currentVersion() const {
    return shortVersion.value_or(QStringLiteral("0.0.0"));
}

qint64 AppIdentity::currentBuild() const {
    static const QRegularExpression signedDigits(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!buildNumber || !signedDigits.match(*buildNumber).hasMatch()) return 0;
    bool fits = false;
    const qint64 build = buildNumber->toLongLong(&fits);
    return fits ? build : 0;
}

QStringList AppIdentity::versionArguments() const {
    return {QStringLiteral("--current-version"), currentVersion(), QStringLiteral("--current-build"),
            QString::number(currentBuild())};
}

AppIdentity AppIdentity::ofThisBuild() {
    return {QString::fromUtf8(kivControlShortVersion), QString::fromUtf8(kivControlBuildNumber)};
}
