// Launch at login as an XDG autostart entry: the entry's presence is the state, it is written
// whole, and the executable's path is quoted so that no character in it changes the command.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/launch_at_login.h"
#include "support-app/printers.h"

namespace {

class LaunchAtLoginTest : public testing::Test {
protected:
    QString autostartFolder() const { return home_.filePath(".config/autostart"); }
    QString entryPath() const { return QDir(autostartFolder()).filePath("kiv-control.desktop"); }
    QString entryText() const {
        QFile file(entryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    QString execLine() const {
        for (const QString& line : entryText().split('\n'))
            if (line.startsWith("Exec=")) return line.mid(5);
        return {};
    }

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
    const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv\nExec=/bin/evil");
    EXPECT_TRUE(loginItem->enable().has_value());
    EXPECT_FALSE(loginItem->isEnabled());
}

TEST_F(LaunchAtLoginTest, aFolderThatCannotBeCreatedIsReported) {
    QFile blocker(home_.filePath(".config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const auto loginItem = makeLaunchAtLogin(autostartFolder(), "/opt/kiv");
    const std::optional<QString> failure = loginItem->enable();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(autostartFolder()));
    EXPECT_FALSE(loginItem->isEnabled());
}

}  // namespace
