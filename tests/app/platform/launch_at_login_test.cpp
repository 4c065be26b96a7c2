// Launch at login as an XDG autostart entry: the entry's presence is the state, it is written
// whole, the executable's path is quoted so that no character in it changes the command, and it
// names the application's icon, written where it says, and its windows' instance name.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "design/look/kiv_app_icon.h"
#include "platform/desktop/launch_at_login.h"
#include "support-app/printers.h"

namespace {

// Gives each test an empty home of its own under /tmp, removed with the fixture, so the autostart
// folder of the user running the tests stays out of it. The tests act through makeLaunchAtLogin
// and then read the entry's text straight from disk.
class LaunchAtLoginTest : public testing::Test {
protected:
    QString autostartFolder() const { return home_.filePath(".config/autostart"); }
    QString entryPath() const { return QDir(autostartFolder()).filePath("kiv-control.desktop"); }
    QString entryText() const {
        QFile file(entryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    // The value of the entry's `key`, empty where it has none.
    QString value(const QString& key) const {
        // The first match counts, and the value comes back as it stands in the file, with its
        // escapes still in it.
        for (const QString& line : entryText().split('\n'))
            if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
        return {};
    }
    QString execLine() const { return value("Exec"); }

    QTemporaryDir home_{QStringLiteral("/tmp/kiv-autostart-XXXXXX")};
};

TEST_F(LaunchAtLoginTest, enablingWritesTheEntryAndDisablingRemovesIt) {
    const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv-control/kiv-control");
    EXPECT_FALSE(loginItem->isEnabled());
    EXPECT_EQ(loginItem->enable(), std::nullopt);
    EXPECT_TRUE(loginItem->isEnabled());
    EXPECT_TRUE(entryText().startsWith("[Desktop Entry]\nType=Application\nName=Kiv Control\n"));
    EXPECT_EQ(execLine(), "\"/opt/kiv-control/kiv-control\"");
    EXPECT_EQ(QDir(autostartFolder()).entryList(QDir::Files), QStringList{"kiv-control.desktop"}) << "no temporary left";

    EXPECT_EQ(loginItem->disable(), std::nullopt);
    EXPECT_FALSE(loginItem->isEnabled());
    EXPECT_EQ(loginItem->disable(), std::nullopt) << "disabling twice is no error";
}

TEST_F(LaunchAtLoginTest, thePathIsQuotedSoThatNoCharacterChangesTheCommand) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping add up. Inside the quotes of Exec a backslash goes before ", `, $ and
    // \, and then the desktop entry's string rule doubles each backslash. So a"b becomes a\"b and
    // then a\\"b in the file, and one backslash in the path ends up as four. A percent sign is
    // doubled instead, since %u alone would be a field code that the launcher fills in.
    const Case cases[] = {
        {"/opt/Kiv Control/kiv", R"("/opt/Kiv Control/kiv")"},
        {"/opt/a\"b/kiv", R"("/opt/a\\"b/kiv")"},
        {"/opt/$HOME`x`/kiv", R"("/opt/\\$HOME\\`x\\`/kiv")"},
        {"/opt/back\\slash/kiv", R"("/opt/back\\\\slash/kiv")"},
        {"/opt/100%u/kiv", R"("/opt/100%%u/kiv")"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(makeLaunchAtLogin(autostartFolder(), c.path)->enable(), std::nullopt);
        EXPECT_EQ(execLine(), c.exec) << c.path;
    }
}

TEST_F(LaunchAtLoginTest, aPathThatCannotBeWrittenSafelyIsRefused) {
    // Written as it is, the line break would end the Exec line and start a second one with another
    // command.
    const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv\nExec=/bin/evil");
    EXPECT_TRUE(loginItem->enable().has_value());
    EXPECT_FALSE(loginItem->isEnabled());
}

TEST_F(LaunchAtLoginTest, aFolderThatCannotBeCreatedIsReported) {
    // A plain file now sits where the .config folder belongs, so the autostart folder below it
    // cannot be made.
    QFile blocker(home_.filePath(".config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv");
    const std::optional<QString> failure = loginItem->enable();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(autostartFolder()));
    EXPECT_FALSE(loginItem->isEnabled());
}

// The entry named no icon and no window class: a task list found no entry for the application's
// windows and showed a blank window.
TEST_F(LaunchAtLoginTest, theEntryNamesTheApplicationsIconWhereItWroteItAndItsWindowsInstance) {
    const QImage icon = kivAppIconPicture(256);
    // The third case uses this file's path as a folder, so writing the icon there must fail.
    QFile blocker(home_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    struct Case {
        const char* name;
        QString iconFile;
        bool drawn;
        bool named;
    };
    const Case cases[] = {
        {"in the user's icon theme", home_.filePath(".local/share/icons/hicolor/256x256/apps/kiv-control.png"), true, true},
        {"in a folder with a blank and a backslash", home_.filePath("Kiv Data/back\\slash/kiv-control.png"), true, true},
        {"with a file where its folder would be", home_.filePath("blocker/kiv-control.png"), true, false},
        {"with nothing to draw it", home_.filePath("icons/kiv-control.png"), false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // With drawn false the function is empty, so there is no picture to write although a path
        // is given.
        const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv-control/kiv-control", row.iconFile,
                                                 row.drawn ? std::function<QImage()>([&] { return icon; }) : nullptr);
        ASSERT_EQ(loginItem->enable(), std::nullopt) << "an icon that cannot be written never blocks the entry";
        EXPECT_EQ(value("StartupWMClass"), applicationDesktopId());
        if (!row.named) {
            EXPECT_EQ(value("Icon"), QString());
            continue;
        }
        // A desktop entry escapes a backslash in a string value, so back\slash in the path reads
        // back\\slash here.
        EXPECT_EQ(value("Icon"), QString(row.iconFile).replace("\\", "\\\\"));
        const QImage written(row.iconFile);
        EXPECT_EQ(written.size(), icon.size());
        // A loaded PNG may come in another pixel format than the drawn image and then compare
        // unequal; one common format leaves the pixels to decide.
        EXPECT_TRUE(written.convertToFormat(QImage::Format_ARGB32) == icon.convertToFormat(QImage::Format_ARGB32));
    }
}

// An entry an earlier build wrote kept naming no icon and no window class until the user turned
// launch at login off and on again: a task list showed a blank window for the session it started.
TEST_F(LaunchAtLoginTest, anEntryAnEarlierBuildWroteIsBroughtUpToDateAndAnyOtherIsLeftAlone) {
    const QString iconFile = home_.filePath(".local/share/icons/hicolor/256x256/apps/kiv-control.png");
    // Differs from the path given to makeLaunchAtLogin below, so a rewritten Exec line would show.
    const QString earlierExec = R"("/opt/Kiv Control 1.4/kiv-control")";
    // The release before wrote these lines, and nothing else.
    const QString earlier = "[Desktop Entry]\nType=Application\nName=Kiv Control\nComment=Starts Kiv Control when "
                            "you log in\nExec=" + earlierExec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // The StartupWMClass line goes in front of Terminal=, which gives an entry that lacks just the
    // Icon line.
    const QString withoutIcon = QString(earlier).replace("Terminal=", "StartupWMClass=kiv-control\nTerminal=");
    struct Case {
        const char* name;
        QString text;
        bool broughtUpToDate;
    };
    // The last three rows change one thing each in the earlier text, a value, an added line or the
    // name, and that is enough for the entry to be left alone.
    const Case cases[] = {
        {"the release before's entry", earlier, true},
        {"this build's entry, written where its icon could not be", withoutIcon, true},
        {"an entry the user turned off in the desktop's settings",
         QString(earlier).replace("enabled=true", "enabled=false"), false},
        {"an entry the user gave a line of their own", earlier + "X-GNOME-Autostart-Delay=10\n", false},
        {"another program's entry", QString(earlier).replace("Name=Kiv Control", "Name=Other"), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An icon left by the row before would let the exists check below pass without this row
        // writing one.
        QFile::remove(iconFile);
        ASSERT_TRUE(QDir().mkpath(autostartFolder()));
        QFile entry(entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(row.text.toUtf8());
        entry.close();

        // Nothing calls enable() here: making the object is what updates the entry.
        const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/usr/local/bin/kiv-control", iconFile,
                                                 [] { return kivAppIconPicture(256); });
        // Being there is what counts, so even the row with enabled=false reads as enabled.
        EXPECT_TRUE(loginItem->isEnabled());
        if (!row.broughtUpToDate) {
            EXPECT_EQ(entryText(), row.text) << "what is not the application's own is left as it is";
            continue;
        }
        EXPECT_EQ(value("Icon"), iconFile);
        EXPECT_TRUE(QFile::exists(iconFile));
        EXPECT_EQ(value("StartupWMClass"), applicationDesktopId());
        EXPECT_EQ(execLine(), earlierExec) << "the entry still starts what it started";
        // Both lines are cut out before comparing, so the row that already had StartupWMClass also
        // has to come back to the earlier text.
        EXPECT_EQ(QString(entryText()).remove(QRegularExpression("(Icon|StartupWMClass)=[^\n]*\n")), earlier)
            << "every other line as it was";
    }
}

// A linked entry (a home whose dotfiles are links into a repository) is left a link.
TEST_F(LaunchAtLoginTest, aLinkedEntryIsNotReplacedByAFile) {
    const QString target = home_.filePath("dotfiles-kiv-control.desktop");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Kiv Control\nComment=Starts Kiv Control when you log in\n"
               "Exec=\"/opt/kiv\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.close();
    ASSERT_TRUE(QDir().mkpath(autostartFolder()));
    ASSERT_TRUE(QFile::link(target, entryPath()));
    // The text has the shape of an earlier build's entry, so the link is what holds the update
    // back. The object is not kept, as making it is the whole step under test.
    makeLaunchAtLogin(autostartFolder(), "/opt/kiv", home_.filePath("icon.png"), [] { return kivAppIconPicture(256); });
    EXPECT_EQ(QFileInfo(entryPath()).symLinkTarget(), target);
    // Read through the link, so this shows that the target gained no icon line either.
    EXPECT_EQ(value("Icon"), QString());
}

}  // namespace
