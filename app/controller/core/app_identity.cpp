// Reading the version and build strictly, so that a malformed build number never reaches the
// helper as something it would compare.
#include "controller/core/app_identity.h"

#include "app_version.h"

#include <QStringList>
#include <algorithm>

QString AppIdentity::currentVersion() const {
    return shortVersion.value_or(QStringLiteral("0.0.0"));
}

namespace {

// An optional sign, then ASCII digits only. Checked by hand: the idle application would otherwise
// load the regular expression engine for this alone.
bool appIdentityIsSignedDigits(const QString& text) {
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= digitsFrom) return false;
    return std::all_of(text.cbegin() + digitsFrom, text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

qint64 AppIdentity::currentBuild() const {
    if (!buildNumber || !appIdentityIsSignedDigits(*buildNumber)) return 0;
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
