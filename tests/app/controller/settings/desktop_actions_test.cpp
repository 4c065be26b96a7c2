// The desktop actions: the log folder, setup guide and health page openers, the notification
// settings, the Cursor editor,
// the guided setup's argument list and notice, launch at login and the hot key.
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

class DesktopActionsTest : public ControllerFixture {
protected:
    DesktopActions& actions() { return model().desktopActions(); }
    CoreState& core() { return model().core(); }

    // An executable file standing in for the Cursor editor.
    QString installCursor() {
        const QString path = folder_.filePath("cursor");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file stays empty, since the tests look only at the recorded launch.
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        return path;
    }
};

TEST_F(DesktopActionsTest, theLogFolderIsCreatedWhenMissingAndOpened) {
    actions().openLogs();
    const QString logs = QDir(installation.homeFolder).filePath("Library/Logs/Kiv Glasses");
    EXPECT_TRUE(QDir(logs).exists());
    EXPECT_EQ(desktop.opener.opened, QList<QUrl>{QUrl::fromLocalFile(logs)});
}

TEST_F(DesktopActionsTest, theLogFolderIsOpenedEvenWhenItCannotBeCreated) {
    // A plain file takes the home folder's path, so no folder can be created beneath it. The
    // opener must still be asked once.
    QFile blocker(installation.homeFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the home folder should be
    actions().openLogs();
    EXPECT_EQ(desktop.opener.opened.size(), 1);
}

TEST_F(DesktopActionsTest, theHealthPageAndTheSetupGuideOpenInTheBrowser) {
    installation.setupGuideAddress = "https://guide.example/control/";
    actions().openHealth();
    actions().openSetupGuide();
    EXPECT_EQ(desktop.opener.opened,
              (QList<QUrl>{QUrl("http://127.0.0.1:3141/api/health"), QUrl("https://guide.example/control/")}));
    // Success is silent here: the page that opens is the answer, so neither a notice nor an error
    // is set.
    EXPECT_FALSE(core().notice.get());
    EXPECT_FALSE(core().error.get());
}

TEST_F(DesktopActionsTest, aDesktopThatOpensNothingIsReported) {
    desktop.opener.acceptsUrls = false;
    struct Case {
        std::function<void()> open;
        QString error;
    };
    // Each message carries the path or address, so the user can go on by hand. The log folder is
    // shortened to start with "~" in the text, although the opener is given the full path.
    const Case cases[] = {
        {[this] { actions().openLogs(); },
         "No file manager opened the server's logs. Open this folder yourself:\n~/Library/Logs/Kiv Glasses"},
        {[this] { actions().openHealth(); },
         "No web browser opened the server's health page. Open http://127.0.0.1:3141/api/health in a browser."},
        {[this] { actions().openSetupGuide(); },
         "No web browser opened the setup guide. Open https://kiv.orrin.dev/control/ in a browser."},
    };
    for (const Case& c : cases) {
        // Without this reset, a message left by the previous case could pass for the result of the
        // current one.
        core().error.set(std::nullopt);
        c.open();
        EXPECT_EQ(core().error.get(), c.error);
    }
}

TEST_F(DesktopActionsTest, aSetupGuideAddressThatIsNoURLOpensNothing) {
    installation.setupGuideAddress = "not a url";
    actions().openSetupGuide();
    EXPECT_TRUE(desktop.opener.opened.isEmpty());
}

TEST_F(DesktopActionsTest, notificationSettingsTryGnomeThenPlasmaAndReportNothingWhenNeitherStarts) {
    actions().openNotificationSettings();
    // The first program starts, so the second is not tried.
    ASSERT_EQ(desktop.opener.launches.size(), 1);
    EXPECT_EQ(desktop.opener.launches.at(0).program, "gnome-control-center");

    desktop.opener.launches.clear();
    // The failure holds for both attempts, and failed attempts are recorded too, which gives two
    // launches with Plasma's second.
    desktop.opener.launchFailure = QStringLiteral("not installed");
    actions().openNotificationSettings();
    ASSERT_EQ(desktop.opener.launches.size(), 2);
    EXPECT_EQ(desktop.opener.launches.at(1).program, "systemsettings");
    EXPECT_EQ(desktop.opener.launches.at(1).arguments, QStringList{"kcm_notifications"});
    // Unlike the page openers above, this action leaves the error empty when nothing starts, and
    // it does not fall back to opening an address.
    EXPECT_FALSE(core().error.get());
    EXPECT_TRUE(desktop.opener.opened.isEmpty());
}

TEST_F(DesktopActionsTest, cursorOpensWithTheWorkFolderWhenThereIsOne) {
    installation.cursorProgram = installCursor();
    const QString workFolder = folder_.filePath("work");
    QDir().mkpath(workFolder);
    struct Case {
        std::optional<QString> workDirectory;
        QStringList arguments;
        QString notice;
    };
    // An absent, an empty and a nonexistent work folder are treated alike: Cursor starts without
    // arguments and the plain notice appears. Only the folder created above is passed on and named
    // in the notice.
    const Case cases[] = {
        {std::nullopt, {}, "Opened Cursor"},
        {QString(), {}, "Opened Cursor"},
        {folder_.filePath("missing"), {}, "Opened Cursor"},
        {workFolder, {workFolder}, "Opened work folder in Cursor"},
    };
    for (const Case& c : cases) {
        ServerStatus status;
        status.workDirectory = c.workDirectory;
        core().status.set(status);
        actions().openCursor();
        EXPECT_EQ(desktop.opener.launches.last().program, installation.cursorProgram);
        EXPECT_EQ(desktop.opener.launches.last().arguments, c.arguments);
        EXPECT_EQ(core().notice.get(), c.notice);
    }
    EXPECT_FALSE(core().error.get());
}

TEST_F(DesktopActionsTest, cursorReportsAMissingEditor) {
    // The folder "nowhere" is not created, so the program is missing. That is noticed before any
    // launch, hence the empty launch list.
    installation.cursorProgram = folder_.filePath("nowhere/cursor");
    actions().openCursor();
    EXPECT_EQ(core().error.get(), "Cursor is not installed on this computer (no cursor program on the search path).");
    EXPECT_TRUE(desktop.opener.launches.isEmpty());
}

TEST_F(DesktopActionsTest, cursorReportsAFailedStart) {
    installation.cursorProgram = installCursor();
    // Here the program exists and the launch itself fails. The launch error is shown unchanged,
    // and no notice may claim that the editor opened.
    desktop.opener.launchFailure = "Could not start cursor.";
    actions().openCursor();
    EXPECT_EQ(core().error.get(), "Could not start cursor.");
    EXPECT_FALSE(core().notice.get());
}

TEST_F(DesktopActionsTest, theGuidedSetupRunsInATerminalWithANormalisedTier) {
    struct Case {
        const char* tier;
        const char* normalised;
        const char* noticeStart;
    };
    // Case is ignored, so "MAX" becomes "max", while an unknown or empty tier falls back to
    // "balanced". The last case begins with a valid name: the whole text has to match, and none of
    // it reaches the argument list.
    const Case cases[] = {{"MAX", "max", "Max setup opened in a terminal."},
                          {"balanced", "balanced", "Balanced setup opened in a terminal."},
                          {"fast", "balanced", "Balanced setup opened in a terminal."},
                          {"", "balanced", "Balanced setup opened in a terminal."},
                          {"max; rm -rf ~", "balanced", "Balanced setup opened in a terminal."}};
    for (const Case& c : cases) {
        actions().runGuidedSetup(c.tier);
        EXPECT_EQ(desktop.terminal.commands.last(),
                  (QStringList{"npx", "--yes", "@orrin/ziradez-ezoduv@latest", "--setup-transcription",
                               "--transcription-tier", c.normalised, "--prepare-only"}));
        // With no notice set, value_or yields an empty text and the check fails cleanly instead of
        // reading a missing value.
        EXPECT_TRUE(core().notice->value_or(QString()).text.startsWith(c.noticeStart)) << c.tier;
    }
    // The last case fell back to balanced, so its notice is the one still shown; here the full
    // text is compared.
    EXPECT_EQ(core().notice.get(),
              "Balanced setup opened in a terminal. When provisioning finishes, install or update the server if needed, "
              "then Apply that tier so Control can restart and verify it transactionally.");
}

TEST_F(DesktopActionsTest, theGuidedSetupNoticeIsShownEvenWithoutATerminal) {
    desktop.terminal.starts = false;
    actions().runGuidedSetup("max");
    EXPECT_TRUE(core().notice->value_or(QString()).text.startsWith("Max setup opened in a terminal."));
    // The setup is handed over to the terminal and is not tracked as an operation, so other
    // actions stay available.
    EXPECT_FALSE(core().busy());
}

TEST_F(DesktopActionsTest, launchAtLoginAlwaysShowsTheDesktopsActualState) {
    SystemIntegrationState& system = model().systemIntegration();
    ASSERT_FALSE(system.launchAtLogin.get());

    system.setLaunchAtLogin(true);
    EXPECT_TRUE(system.launchAtLogin.get());
    system.setLaunchAtLogin(false);
    EXPECT_FALSE(system.launchAtLogin.get());
    EXPECT_FALSE(core().error.get());

    // The desktop takes the request but stays off until it is approved. The state shown must be
    // off although true was asked for, and waiting is no error.
    desktop.launchAtLogin.enablingNeedsApproval = true;
    system.setLaunchAtLogin(true);
    EXPECT_FALSE(system.launchAtLogin.get()) << "waiting for approval counts as off";
    EXPECT_FALSE(core().error.get());

    // The desktop is switched on behind the model's back, so the model still shows off. After the
    // refused request to switch off it shows on, which proves that the value is read back from the
    // desktop and not taken from the argument.
    desktop.launchAtLogin.enabled = true;
    desktop.launchAtLogin.refusal = "Permission denied.";
    system.setLaunchAtLogin(false);
    EXPECT_EQ(core().error.get(), "Launch at Login could not be changed: Permission denied.");
    EXPECT_TRUE(system.launchAtLogin.get());
}

TEST_F(DesktopActionsTest, aNewHotKeyIsKeptStoredAndRegistered) {
    SystemIntegrationState& system = model().systemIntegration();
    // make() returns an optional, and the dereference relies on key code 36 with these two
    // modifiers being accepted.
    const HotKeyCombo combo = *HotKeyCombo::make(36, HotKeyCombo::command | HotKeyCombo::shift);
    system.setActivityHotKey(combo);
    EXPECT_EQ(system.activityHotKey.get(), combo);
    EXPECT_EQ(HotKeyCombo::load(preferences), combo);

    // Off is stored apart from the combination: load() returns nothing while the key code stays in
    // the preferences.
    system.setActivityHotKey(std::nullopt);
    EXPECT_EQ(system.activityHotKey.get(), std::nullopt);
    EXPECT_EQ(HotKeyCombo::load(preferences), std::nullopt);
    EXPECT_EQ(preferences.integerValue(HotKeyCombo::keyCodeKey), 36) << "switching off keeps the combination";
    // Both changes reach the desktop in order, the empty one included, as otherwise the old hot
    // key would stay registered.
    EXPECT_EQ(desktop.hotKeys.registrations, (QList<std::optional<HotKeyCombo>>{combo, std::nullopt}));
}

}  // namespace
