// The application's entry in the user's applications folder, which GNOME's shell on Wayland
// matches to the app id Qt gives the application's windows: it is named by that id, names the
// application and its icon, and follows the executable and the icon of the build that runs.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "design/look/kiv_app_icon.h"
#include "platform/desktop/application_entry.h"
#include "support-app/printers.h"

namespace {

class ApplicationEntryTest : public testing::Test {
protected:
    QString applications() const { return home_.filePath(".local/share/applications"); }
    QString iconFile() const { return home_.filePath(".local/share/icons/hicolor/256x256/apps/kiv-control.png"); }
    // The entry's `key`, empty where it has none.
    QString value(const QString& entry, const QString& key) const {
        QFile file(entry);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << entry.toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
        return {};
    }

    QTemporaryDir home_{QStringLiteral("/tmp/kiv-applications-XXXXXX")};
};

}  // namespace

// No entry in an applications folder matched the app id: on Wayland the shell showed a generic
// executable's icon and the lower-case id for the application's windows.
TEST_F(ApplicationEntryTest, theEntryIsNamedByTheAppIdQtGivesTheWindowsAndNamesTheApplicationAndItsIcon) {
    nameApplicationForDesktop();
    // Qt gives its Wayland windows the desktop file name, less a ".desktop" it may end with, as
    // their app id.
    QString appId = QGuiApplication::desktopFileName();
    if (appId.endsWith(QStringLiteral(".desktop"))) appId.chop(8);
    ASSERT_FALSE(appId.isEmpty());

    const QImage icon = kivAppIconPicture(256);
    ASSERT_EQ(keepApplicationEntry({applications(), "/opt/kiv-control/kiv-control", iconFile(), [&] { return icon; }}),
              std::nullopt);
    const QString entry = QDir(applications()).filePath(appId + ".desktop");
    ASSERT_TRUE(QFile::exists(entry)) << "the shell looks for " << entry.toStdString();
    EXPECT_EQ(value(entry, "Type"), "Application");
    EXPECT_EQ(value(entry, "Name"), "Kiv Control");
    EXPECT_EQ(value(entry, "Exec"), "\"/opt/kiv-control/kiv-control\"");
    EXPECT_EQ(value(entry, "StartupWMClass"), appId) << "X11 windows are matched by their instance name";
    EXPECT_EQ(value(entry, "Icon"), iconFile());
    EXPECT_EQ(QImage(iconFile()).convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(value(entry, "X-GNOME-Autostart-enabled"), QString()) << "the menu's entry starts nothing at login";
    EXPECT_EQ(QDir(applications()).entryList(QDir::Files), QStringList{appId + ".desktop"}) << "no temporary left";
}

TEST_F(ApplicationEntryTest, eachStartKeepsTheEntryToTheBuildThatRuns) {
    const QImage earlier = kivAppIconPicture(64);
    const QImage now = kivAppIconPicture(256);
    const struct {
        const char* name;
        const char* executable;
        const QImage* icon;
    } starts[] = {
        {"a first start", "/opt/kiv-control/kiv-control", &earlier},
        {"a start of a build moved elsewhere", "/home/me/Kiv Control/kiv-control", &earlier},
        {"a start of a build with another icon", "/home/me/Kiv Control/kiv-control", &now},
        {"the same build again", "/home/me/Kiv Control/kiv-control", &now},
    };
    const QString entry = QDir(applications()).filePath(applicationDesktopId() + ".desktop");
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        ASSERT_EQ(keepApplicationEntry({applications(), start.executable, iconFile(), [&] { return *start.icon; }}),
                  std::nullopt);
        EXPECT_EQ(value(entry, "Exec"), QStringLiteral("\"%1\"").arg(start.executable));
        EXPECT_EQ(QImage(iconFile()).size(), start.icon->size());
    }
}
