// The control panel's dialogs: each opens while its source is set, says exactly what it must,
// runs the right helper command from its confirming button, and clears its source however it
// closes (a button, Escape, the scrim); the error alert is the platform's own.
#include <QApplication>
#include <algorithm>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives the panel's dialogs through the values that open them. A test sets a flag, a text or a
// fence, looks up the matching KivConfirm by its PanelDialog value, and closes it with a button,
// Escape or a click on the scrim. It then reads back the source, which must be cleared, and the
// scripted helper's calls, which show what was or was not run. Six flag dialogs share one table,
// and the others have tests of their own. The error tests also hide the panel and open a second
// window, where the error has to survive until somebody answers it.
class PanelDialogsTest : public PanelFixture {
protected:
    // Raises a flag dialog as its control would.
    void ask(Published<bool>& flag) {
        // The panel is asked for before the flag is raised, so the change happens with the panel
        // in place to react to it.
        panel();
        flag.set(true);
    }
    void pressEscape() {
        panel().activateWindow();
        // The key goes to the panel and not to a dialog, so a test that uses this also checks that
        // the panel passes Escape on to whatever is open.
        QTest::keyClick(&panel(), Qt::Key_Escape);
    }
    QStringList argumentsOfLatest(const QString& subcommand) {
        const qsizetype call = latestCall(subcommand);
        // A negative index means the subcommand was never called. The empty list then makes the
        // caller's comparison fail without reading a request that does not exist.
        return call < 0 ? QStringList{} : helper.request(call).arguments;
    }
};

// One row of the flag dialog table. The flag is a pointer to member, so the table can be built
// once and each test applies it to its own state. The first expected argument is also the
// subcommand used to look up and answer the call, so that list must not be empty.
struct FlagDialogCase {
    const char* name;
    PanelDialog dialog;
    Published<bool> ControlPanelState::*flag;
    const char* title;
    const char* message;
    QStringList buttons;
    const char* confirmingButton;
    QStringList expectedArguments;
};

const char* const legacyRestartMessage =
    "This older server cannot prove that meetings and agent jobs are idle. Continue only when no work is active. Kiv "
    "Control will reload the login service so the selected folder becomes active.";
const char* const installManagedMessage =
    "This stops your checkout's login service, then installs the current npm latest (@orrin/ziradez-ezoduv@latest). "
    "Finish active glasses work first. Prefer Manage in place if you only want status/restart without replacing the "
    "server.";
const char* const clearStrandedMessage =
    "Cancels drafts that have not received bytes for 60 seconds. Uploads still in progress and videos being "
    "compressed are left alone. Repair does not do this \u2014 stranded drafts block Repair.";
const char* const resetCountMessage =
    "The next message is #1. Older cards keep their own numbers, and history stays in ARCHIVE and Message History. "
    "Needs Kiv Glasses 6.8.423 or newer on the phone \u2014 on an older build this clears the phone's chat list.";
const char* const recoverAllMessage =
    "Turns each unsaved capture into a meeting, one at a time. Already-recovering captures wait their turn. Session "
    "files are not deleted.";
const char* const saveAllMessage =
    "Finalizes each still-live G2 capture through the same save path as Stop on the phone. Session files become "
    "meetings; they are not deleted.";

// Buttons are listed in the order the dialog shows them, with the confirming one first. A label
// has to match in both places, since one field is compared with the dialog and the other is used
// to press it.
const FlagDialogCase flagDialogCases[] = {
    {"legacy restart",
     PanelDialog::legacyRestart,
     &ControlPanelState::confirmLegacyRestart,
     "Restart this self-managed server?",
     legacyRestartMessage,
     {"Restart now", "Cancel"},
     "Restart now",
     {"restart"}},
    {"install managed",
     PanelDialog::installManaged,
     &ControlPanelState::confirmInstallManaged,
     "Install the latest managed server?",
     installManagedMessage,
     {"Stop legacy and install", "Cancel"},
     "Stop legacy and install",
     {"adopt", "--version", "latest"}},
    {"clear stranded uploads",
     PanelDialog::clearStrandedVideoUploads,
     &ControlPanelState::confirmClearStrandedVideoUploads,
     "Clear stranded video uploads?",
     clearStrandedMessage,
     {"Clear stranded", "Cancel"},
     "Clear stranded",
     {"clear-stranded-video-uploads"}},
    {"reset message count",
     PanelDialog::resetMessageCount,
     &ControlPanelState::confirmResetMessageCount,
     "Reset live message count?",
     resetCountMessage,
     {"Reset count", "Cancel"},
     "Reset count",
     {"reset-message-era"}},
    {"recover all captures",
     PanelDialog::recoverAllOrphans,
     &ControlPanelState::confirmRecoverAllOrphans,
     "Recover all unsaved captures?",
     recoverAllMessage,
     {"Recover all", "Cancel"},
     "Recover all",
     {"meeting-orphan-recover-all"}},
    {"save all stranded",
     PanelDialog::saveAllStranded,
     &ControlPanelState::confirmSaveAllStranded,
     "Save still-live captures as meetings?",
     saveAllMessage,
     {"Save all", "Cancel"},
     "Save all",
     {"meeting-stranded-save-all"}},
};

TEST_F(PanelDialogsTest, eachFlagDialogSaysItsTextsAndItsConfirmingButtonRunsItsCommand) {
    // Each command ends with a status refresh. It is answered automatically, so a case needs to
    // answer only its own command before the model becomes idle again.
    helper.replyAutomatically("status", statusReply({}));
    // A message-era reset reloads today's turns before its closing refresh.
    helper.replyAutomatically("recent-messages", ScriptedHelperRunner::success({}));
    for (const FlagDialogCase& c : flagDialogCases) {
        SCOPED_TRACE(c.name);
        Published<bool>& flag = state().*c.flag;
        ask(flag);
        KivConfirm* confirm = confirmation(c.dialog);
        ASSERT_TRUE(confirm->isPresented());
        EXPECT_TRUE(confirm->isVisible());
        // Some of these texts hold a dash outside ASCII, so the table's strings are decoded as
        // UTF-8 before they are compared.
        EXPECT_EQ(confirm->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(confirm->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(buttonLabels(c.dialog), c.buttons);

        press(c.dialog, c.confirmingButton);
        // The command has not been answered yet at this point, so the flag and the dialog must
        // clear on the press itself and not wait for the result.
        EXPECT_FALSE(flag.get());
        EXPECT_FALSE(confirm->isPresented());
        EXPECT_EQ(argumentsOfLatest(c.expectedArguments.first()), c.expectedArguments);
        // Let the command and its closing refresh end before the next case.
        answer(c.expectedArguments.first(), ScriptedHelperRunner::success({}, "Done"));
        // Capture commands have a busy flag of their own next to the core one. Both have to drop,
        // or the next row would press its button while earlier work is still running.
        ASSERT_TRUE(
            processEventsUntil([&] { return !model().core().busy() && !model().captureActions().orphanBusy.get(); }));
    }
}

TEST_F(PanelDialogsTest, cancelEscapeAndTheScrimCloseAFlagDialogWithoutRunningAnything) {
    for (const FlagDialogCase& c : flagDialogCases) {
        SCOPED_TRACE(c.name);
        Published<bool>& flag = state().*c.flag;
        // Counted before the dialog opens, so raising it must not call the helper either, and one
        // comparison at the end covers all three ways of closing.
        const qsizetype callsBefore = helper.callCount();

        ask(flag);
        press(c.dialog, "Cancel");
        EXPECT_FALSE(flag.get());

        ask(flag);
        pressEscape();
        EXPECT_FALSE(flag.get());
        EXPECT_FALSE(confirmation(c.dialog)->isPresented());

        ask(flag);
        // The click lands three pixels in from the dialog widget's top left corner. The widget
        // includes the scrim around the card, so this point is beside the card and not on it.
        QTest::mouseClick(confirmation(c.dialog), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(flag.get());
        EXPECT_EQ(helper.callCount(), callsBefore);
    }
}

TEST_F(PanelDialogsTest, aLaterDialogCoversAnEarlierOne) {
    ask(state().confirmLegacyRestart);
    ask(state().confirmSaveAllStranded);
    KivConfirm* earlier = confirmation(PanelDialog::legacyRestart);
    KivConfirm* later = confirmation(PanelDialog::saveAllStranded);
    ASSERT_TRUE(earlier->isVisible());
    ASSERT_TRUE(later->isVisible());
    // The earlier dialog lies inside the later one's parent, so the two share one area and
    // stacking decides which of them the user sees.
    EXPECT_TRUE(later->parentWidget()->isAncestorOf(earlier));
    // childAt returns the innermost visible widget at the centre, which may be the later dialog
    // itself or something inside it, so the check accepts both.
    QWidget* onTop = panel().childAt(panel().rect().center());
    EXPECT_TRUE(onTop == later || later->isAncestorOf(onTop));
}

TEST_F(PanelDialogsTest, theUpdateDialogNamesTheVersionWhenOneIsKnown) {
    ask(state().confirmInstallAppUpdate);
    // With no version known the name is followed by a space and then the question mark, because
    // the version is simply left empty.
    EXPECT_EQ(confirmation(PanelDialog::installAppUpdate)->title(), "Install Kiv Control ?");
    EXPECT_EQ(confirmation(PanelDialog::installAppUpdate)->message(),
              "Control will quit, verify the download SHA-256, replace itself, and reopen. The glasses server stays "
              "running.");
    AppUpdateInfo update;
    update.updateAvailable = true;
    update.latestVersion = QStringLiteral("1.5.0");
    // The update arrives while the dialog is already open, so its title has to follow the model
    // without being opened again.
    model().appUpdates().appUpdate.set(update);
    EXPECT_EQ(confirmation(PanelDialog::installAppUpdate)->title(), "Install Kiv Control 1.5.0?");
    EXPECT_EQ(buttonLabels(PanelDialog::installAppUpdate), (QStringList{"Install and reopen", "Cancel"}));

    press(PanelDialog::installAppUpdate, "Install and reopen");
    EXPECT_FALSE(state().confirmInstallAppUpdate.get());
    EXPECT_EQ(callsOf("stage-app-update"), 1);
    // The staging command is still unanswered here, so the progress text has to appear as soon as
    // it starts.
    EXPECT_EQ(model().core().operationProgress.get(), "Downloading update\u2026");
}

TEST_F(PanelDialogsTest, theGuidedSetupChoiceSetsTheTierDraftAndOpensTheSetupForIt) {
    struct Case {
        const char* button;
        const char* tier;
    };
    for (const Case& c : {Case{"Balanced (Recommended)", "balanced"}, Case{"Max", "max"}}) {
        SettingsDrafts drafts = state().drafts.get();
        // Neither button sets this value. Without it the second check could pass on a tier left
        // over from before the press.
        drafts.selectedTranscriptionTier = QStringLiteral("other");
        state().drafts.set(drafts);
        ask(state().showGuidedSetupTier);
        EXPECT_EQ(confirmation(PanelDialog::guidedSetupTier)->title(), "Choose transcription setup");
        EXPECT_EQ(buttonLabels(PanelDialog::guidedSetupTier), (QStringList{"Balanced (Recommended)", "Max", "Cancel"}));
        press(PanelDialog::guidedSetupTier, c.button);
        EXPECT_FALSE(state().showGuidedSetupTier.get());
        EXPECT_EQ(state().drafts->selectedTranscriptionTier, c.tier);
        ASSERT_FALSE(desktop.terminal.commands.isEmpty());
        // The commands pile up over both passes of the loop, so only the last one belongs to the
        // button just pressed.
        EXPECT_TRUE(desktop.terminal.commands.last().contains(c.tier)) << c.button;
    }
}

TEST_F(PanelDialogsTest, theMeetingsLibraryGuidanceOffersToChooseAgainOrReadTheGuide) {
    panel();
    model().core().meetingLibraryGuidance.set(QStringLiteral("That folder holds no month folders."));
    KivConfirm* confirm = confirmation(PanelDialog::meetingsLibrary);
    ASSERT_TRUE(confirm->isPresented());
    EXPECT_EQ(confirm->title(), "Meetings Library");
    EXPECT_EQ(confirm->message(), "That folder holds no month folders.");
    EXPECT_EQ(buttonLabels(PanelDialog::meetingsLibrary),
              (QStringList{"Choose Again", "View Examples", "Skip for Now"}));

    // The folder dialog is shown during the press below, so its scripted answer has to be in place
    // first.
    desktop.folderDialog.answer = QStringLiteral("/tmp/meetings-elsewhere");
    press(PanelDialog::meetingsLibrary, "Choose Again");
    EXPECT_FALSE(model().core().meetingLibraryGuidance.get());
    ASSERT_EQ(desktop.folderDialog.shown.size(), 1);
    EXPECT_EQ(argumentsOfLatest("set-operations-dir"), (QStringList{"set-operations-dir", "/tmp/meetings-elsewhere"}));
}

TEST_F(PanelDialogsTest, viewExamplesOpensTheGuideAndSkipEscapeAndTheScrimOnlyClearTheGuidance) {
    panel();
    model().core().meetingLibraryGuidance.set(QStringLiteral("No."));
    press(PanelDialog::meetingsLibrary, "View Examples");
    EXPECT_FALSE(model().core().meetingLibraryGuidance.get());
    ASSERT_EQ(desktop.opener.opened.size(), 1);
    EXPECT_EQ(desktop.opener.opened.first(), QUrl(installation.setupGuideAddress));

    model().core().meetingLibraryGuidance.set(QStringLiteral("No."));
    press(PanelDialog::meetingsLibrary, "Skip for Now");
    model().core().meetingLibraryGuidance.set(QStringLiteral("No."));
    pressEscape();
    EXPECT_FALSE(model().core().meetingLibraryGuidance.get());
    model().core().meetingLibraryGuidance.set(QStringLiteral("No."));
    QTest::mouseClick(confirmation(PanelDialog::meetingsLibrary), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(model().core().meetingLibraryGuidance.get());
    // These totals cover the three closings above: no folder dialog was shown, and the opener
    // still holds only the one address from View Examples.
    EXPECT_TRUE(desktop.folderDialog.shown.isEmpty());
    EXPECT_EQ(desktop.opener.opened.size(), 1);
}

TEST_F(PanelDialogsTest, releaseActsOnTheFenceShownEvenThoughClosingClearedIt) {
    panel();
    model().fences().askReleaseFence(fenceOf("claude:thread-7"));
    KivConfirm* confirm = confirmation(PanelDialog::fenceRelease);
    ASSERT_TRUE(confirm->isPresented());
    EXPECT_EQ(confirm->title(), "Release this fence?");
    EXPECT_EQ(confirm->message(),
              "An earlier turn on this thread may or may not have been delivered. Open the thread on your computer and "
              "check before releasing this.");
    EXPECT_EQ(buttonLabels(PanelDialog::fenceRelease), (QStringList{"Release", "Cancel"}));

    press(PanelDialog::fenceRelease, "Release");
    // Closing the dialog empties the pending fence, and the release needs that fence's target. The
    // command therefore has to work from the fence that was shown: the target claude:thread-7 must
    // still reach the helper after the source is gone.
    EXPECT_FALSE(model().fences().fencePendingRelease.get());
    EXPECT_EQ(argumentsOfLatest("fence-release"),
              (QStringList{"fence-release", "--target", "claude:thread-7", "--confirm"}));
}

TEST_F(PanelDialogsTest, cancellingTheFenceDialogInAnyWayReleasesNothing) {
    panel();
    const FenceRecord fence = fenceOf("codex:thread-2");
    model().fences().askReleaseFence(fence);
    press(PanelDialog::fenceRelease, "Cancel");
    EXPECT_FALSE(model().fences().fencePendingRelease.get());
    model().fences().askReleaseFence(fence);
    pressEscape();
    EXPECT_FALSE(model().fences().fencePendingRelease.get());
    model().fences().askReleaseFence(fence);
    QTest::mouseClick(confirmation(PanelDialog::fenceRelease), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(model().fences().fencePendingRelease.get());
    // Checked once at the end, so it covers the button, Escape and the scrim together.
    EXPECT_EQ(callsOf("fence-release"), 0);
}

TEST_F(PanelDialogsTest, theErrorIsAnAlertInsideThePanelAndClosingItClearsTheError) {
    panel();
    model().core().error.set(QStringLiteral("The Kiv operation took too long."));
    KivConfirm* alert = confirmation(PanelDialog::errorAlert);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isPresented());
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->window(), panel().window()) << "the alert is drawn inside the panel, not a window of its own";
    // The card's geometry is relative to the alert, so it is moved by the alert's origin within
    // the panel before the comparison. With the alert at (0, 40) and the card at (20, 10), the
    // card would start at (20, 50) in the panel.
    EXPECT_TRUE(panel().rect().contains(alert->cardGeometry().translated(alert->mapTo(&panel(), QPoint()))));
    EXPECT_EQ(alert->title(), "Kiv Control");
    EXPECT_EQ(alert->message(), "The Kiv operation took too long.");
    EXPECT_EQ(buttonLabels(PanelDialog::errorAlert), QStringList{"OK"});

    press(PanelDialog::errorAlert, "OK");
    EXPECT_FALSE(model().core().error.get());
    EXPECT_FALSE(alert->isPresented());

    // Dismissed by Escape: the error goes all the same.
    model().core().error.set(QStringLiteral("Second failure."));
    ASSERT_TRUE(alert->isPresented());
    pressEscape();
    EXPECT_FALSE(model().core().error.get());

    // An error arriving right after the last one closed opens the alert again.
    model().core().error.set(QStringLiteral("Third failure."));
    EXPECT_TRUE(alert->isPresented());
    EXPECT_EQ(alert->message(), "Third failure.");
}

TEST_F(PanelDialogsTest, anErrorWaitsForThePanelToOpenAndOutlivesItsClosing) {
    // The error is set while the panel is hidden, so the alert cannot open in response to the
    // change alone. It has to be picked up again when the panel is shown.
    panel().hide();
    model().core().error.set(QStringLiteral("Could not reach the glasses server."));
    EXPECT_FALSE(confirmation(PanelDialog::errorAlert)->isPresented()) << "no alert without the panel on screen";
    // Shown counts once the window system has exposed the window, a turn of the event loop later.
    const auto presented = [this] {
        return processEventsUntil([this] { return confirmation(PanelDialog::errorAlert)->isPresented(); }, 2000);
    };
    panel().show();
    EXPECT_TRUE(presented());

    // Hiding takes the alert away without an answer. Unlike OK or Escape this must leave the error
    // set, or the user would never see it after opening the panel again.
    panel().hide();
    processPendingEvents();
    EXPECT_FALSE(confirmation(PanelDialog::errorAlert)->isPresented());
    EXPECT_EQ(model().core().error.get(), "Could not reach the glasses server.") << "closing the panel is no answer";
    panel().show();
    EXPECT_TRUE(presented());
}

// The Activity window open beside the panel: the error shows once, where the user pressed last,
// and one answer there clears it.
TEST_F(PanelDialogsTest, anErrorShowsOnceInTheSurfaceWhereTheUserActed) {
    ActivityWindowPresenter activity(preferences);
    panel().show();
    activity.show(model());
    ActivityWindow* window = activity.window();
    processPendingEvents();
    KivConfirm* inPanel = confirmation(PanelDialog::errorAlert);
    // Counts alerts in three places: the panel, the Activity window and any visible QMessageBox.
    // An error shown twice, or in a separate message box besides, therefore gives more than 1.
    const auto shownAlerts = [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return int(inPanel->isPresented()) + int(window->errorAlert()->isPresented()) +
               int(std::count_if(windows.cbegin(), windows.cend(),
                                 [](QWidget* top) { return qobject_cast<QMessageBox*>(top) && top->isVisible(); }));
    };

    // The press comes before the error, because the last surface pressed decides where the alert
    // opens. The point near the corner is only there to register a press.
    QTest::mouseClick(&panel(), Qt::LeftButton, {}, QPoint(5, 5));
    model().core().error.set(QStringLiteral("No file manager opened the server's logs."));
    processPendingEvents();
    EXPECT_EQ(shownAlerts(), 1);
    EXPECT_TRUE(inPanel->isPresented()) << "the user pressed in the panel";
    press(PanelDialog::errorAlert, "OK");
    EXPECT_FALSE(model().core().error.get());
    EXPECT_EQ(shownAlerts(), 0);

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    model().core().error.set(QStringLiteral("The media could not be exported."));
    processPendingEvents();
    EXPECT_EQ(shownAlerts(), 1);
    ASSERT_TRUE(window->errorAlert()->isPresented()) << "the user pressed in the Activity window";
    EXPECT_EQ(window->errorAlert()->message(), "The media could not be exported.");
    // The panel's press helper looks up the panel's own dialogs, so the button in the Activity
    // window is clicked directly.
    window->errorAlert()->buttons().first()->click();
    EXPECT_FALSE(model().core().error.get());
    EXPECT_EQ(shownAlerts(), 0);

    // The surface that shows it goes away unanswered: the error moves to the one still on screen.
    model().core().error.set(QStringLiteral("Cursor is not installed on this computer."));
    processPendingEvents();
    ASSERT_TRUE(window->errorAlert()->isPresented());
    // Closing the window is not an answer to the error, so the text has to stay in the model and
    // reappear in the panel.
    window->close();
    processPendingEvents();
    EXPECT_TRUE(inPanel->isPresented());
    EXPECT_EQ(inPanel->message(), "Cursor is not installed on this computer.");
}

TEST_F(PanelDialogsTest, aDialogWhoseSourceTheModelClearsClosesWithoutClearingAnythingElse) {
    panel();
    model().core().error.set(QStringLiteral("Gone soon."));
    // No events are processed between the two changes and the check, so the alert must follow the
    // model at once.
    model().core().error.set(std::nullopt);
    EXPECT_FALSE(confirmation(PanelDialog::errorAlert)->isPresented());

    model().fences().askReleaseFence(fenceOf("codex:thread-3"));
    // Sets up a release already under way before the model clears the pending fence. The dialog
    // then closes because its source went away and not because the user cancelled, so the
    // cancelling path, which would reset this flag, must not run.
    model().fences().fenceReleasing.set(true);
    model().fences().fencePendingRelease.set(std::nullopt);
    EXPECT_FALSE(confirmation(PanelDialog::fenceRelease)->isPresented());
    EXPECT_TRUE(model().fences().fenceReleasing.get()) << "closing for the model must not cancel its release";
}

}  // namespace
