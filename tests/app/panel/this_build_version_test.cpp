// The version a user sees is the project's one version: the application's identity, the footer and
// version row that show it, the helper's version arguments, and the application folder's Info.plist.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "controller/core/app_identity.h"
#include "models/status/server_status.h"
#include "panel/panel_footer_label.h"
#include "panel/updates/update_row_content.h"
#include "support-app/printers.h"
#include "support/build_tree.h"

namespace {

// Gives an empty string when the file cannot be opened or holds no such entry, so a missing value
// fails the comparisons below instead of passing unseen. The key goes into the pattern unescaped,
// and only an entry whose value is a string element is matched.
QString infoPlistString(const QString& key) {
    QFile file(QString::fromUtf8(kiv_build::appInfoPlist));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression entry(QStringLiteral("<key>%1</key>\\s*<string>([^<]*)</string>").arg(key));
    return entry.match(text).captured(1);
}

TEST(ThisBuildVersionTest, theIdentityIsTheProjectVersionAndTheInfoPlistCarriesIt) {
    const AppIdentity identity = AppIdentity::ofThisBuild();
    EXPECT_EQ(identity.currentVersion(), QStringLiteral(KIV_PROJECT_SHORT_VERSION));
    // An AppIdentity without a version is displayed as 0.0.0, so this tells a real project version
    // from the fallback.
    EXPECT_NE(identity.currentVersion(), QStringLiteral("0.0.0"));
    EXPECT_GT(identity.currentBuild(), 0);

    EXPECT_EQ(infoPlistString(QStringLiteral("CFBundleShortVersionString")), identity.currentVersion());
    // The plist holds the build as text, so the number is turned into a string before the two are
    // compared.
    EXPECT_EQ(infoPlistString(QStringLiteral("CFBundleVersion")), QString::number(identity.currentBuild()));
    EXPECT_EQ(infoPlistString(QStringLiteral("CFBundleIdentifier")), QStringLiteral("com.orrin.control"));
}

TEST(ThisBuildVersionTest, theFooterTheVersionRowAndTheHelperArgumentsShowIt) {
    const AppIdentity identity = AppIdentity::ofThisBuild();
    const QString version = QStringLiteral(KIV_PROJECT_SHORT_VERSION);
    // Only the start is compared; whatever the label adds for the server status is left open here.
    EXPECT_TRUE(footerLabel(identity.currentVersion(), ServerStatus{}).startsWith(QStringLiteral("Kiv Control ") + version));
    EXPECT_EQ(versionRowContent(identity.currentVersion(), false, false).versionText, QStringLiteral("Kiv Control ") + version);
    // The list is compared in order: each flag must stand directly before its value.
    EXPECT_EQ(identity.versionArguments(),
              (QStringList{QStringLiteral("--current-version"), version, QStringLiteral("--current-build"),
                           QString::number(identity.currentBuild())}));
}

}  // namespace
