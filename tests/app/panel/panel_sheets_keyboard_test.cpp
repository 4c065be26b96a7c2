// Every dialog of the control panel holds the keyboard while it is open: the focus opens on its
// cancel button, Tab and Shift+Tab stay among its buttons, no key reaches the panel behind it,
// Return presses the button it stands on and Escape cancels, the focus goes back to the control
// that held it, and a screen reader is told a dialog (the error: an alert) named by its title.
#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "panel/control_panel_header.h"
#include "panel_fixture.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"
#include "support-app/window_activation.h"

namespace {

class PanelSheetsKeyboardTest : public PanelFixture {
protected:
    ControlPanelHeader* header() { return static_cast<ControlPanelHeader*>(panel().section(PanelSection::header)); }

    // Sets the dialog's source as its control or the model would.
    void raise(PanelDialog dialog) {
        switch (dialog) {
        case PanelDialog::errorAlert: model().core().error.set(QStringLiteral("The Kiv operation took too long.")); return;
        case PanelDialog::meetingsLibrary:
            model().core().meetingLibraryGuidance.set(QStringLiteral("That folder holds no month folders."));
            return;
        case PanelDialog::fenceRelease: model().fences().askReleaseFence(fenceOf("claude:thread-7")); return;
        case PanelDialog::legacyRestart: state().confirmLegacyRestart.set(true); return;
        case PanelDialog::installManaged: state().confirmInstallManaged.set(true); return;
        case PanelDialog::installAppUpdate: state().confirmInstallAppUpdate.set(true); return;
        case PanelDialog::guidedSetupTier: state().showGuidedSetupTier.set(true); return;
        case PanelDialog::clearStrandedVideoUploads: state().confirmClearStrandedVideoUploads.set(true); return;
        case PanelDialog::resetMessageCount: state().confirmResetMessageCount.set(true); return;
        case PanelDialog::recoverAllOrphans: state().confirmRecoverAllOrphans.set(true); return;
        case PanelDialog::saveAllStranded: state().confirmSaveAllStranded.set(true); return;
        case PanelDialog::openPetsFigure: state().confirmOpenPetsSprite.set(true); return;
        case PanelDialog::bundledCharacter: state().confirmBundledCharacter.set(true); return;
        }
    }

    bool sourceSet(PanelDialog dialog) { return PanelDialogs(model(), state()).isPresented(dialog); }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST_F(PanelSheetsKeyboardTest, everyDialogHoldsTheKeyboardUntilItClosesAndGivesTheFocusBack) {
    ASSERT_TRUE(activateForTest(panel()));
    QWidget* opener = header()->refreshButton();
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        SCOPED_TRACE(int(dialog));
        opener->setFocus(Qt::TabFocusReason);
        const qsizetype callsBefore = helper.callCount();
        raise(dialog);
        processPendingEvents();
        KivConfirm* sheet = confirmation(dialog);
        ASSERT_TRUE(sheet->isVisible());
        ASSERT_NE(sheet->cancelButton(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), sheet->cancelButton()) << "the focus opens on the cancel button";

        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(sheet);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), dialog == PanelDialog::errorAlert ? QAccessible::AlertMessage : QAccessible::Dialog);
        EXPECT_EQ(told->text(QAccessible::Name), sheet->title());

        // Five Tabs and five Shift+Tabs go round the sheet's own buttons and nowhere else.
        QSet<QWidget*> reached;
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            for (int step = 0; step < 5; ++step) {
                press(Qt::Key_Tab, modifiers);
                QWidget* focused = QApplication::focusWidget();
                EXPECT_TRUE(focused && sheet->isAncestorOf(focused))
                    << "Tab " << step << " left the sheet for " << (focused ? focused->metaObject()->className() : "nothing");
                reached << focused;
            }
        }
        EXPECT_EQ(reached.size(), sheet->buttons().size());

        // Keys sent to the controls behind act on nothing there.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter})
            QTest::keyClick(header()->refreshButton(), key);
        EXPECT_EQ(helper.callCount(), callsBefore) << "a key behind the sheet ran a command";
        EXPECT_TRUE(sheet->isPresented());
        EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));

        // Return presses the button the focus stands on: here the cancel button.
        sheet->cancelButton()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        EXPECT_FALSE(sheet->isPresented());
        EXPECT_FALSE(sourceSet(dialog));
        EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus goes back to the control that held it";

        raise(dialog);
        processPendingEvents();
        ASSERT_TRUE(sheet->isPresented());
        press(Qt::Key_Escape);
        EXPECT_FALSE(sheet->isPresented()) << "Escape cancels";
        EXPECT_FALSE(sourceSet(dialog));
        EXPECT_EQ(QApplication::focusWidget(), opener);
        EXPECT_EQ(helper.callCount(), callsBefore);
    }
}

TEST_F(PanelSheetsKeyboardTest, theArchiveIconOpensTheResetSheetFromTheKeyboardAndReturnThereActsOnTheSheetAlone) {
    ASSERT_TRUE(activateForTest(panel()));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        header()->archiveButton()->setFocus(Qt::TabFocusReason);
        press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        KivConfirm* sheet = confirmation(PanelDialog::resetMessageCount);
        ASSERT_TRUE(sheet->isPresented());
        EXPECT_EQ(QApplication::focusWidget(), sheet->cancelButton());
        // Round to "Reset count" and press it: the sheet's command runs, and nothing behind it.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(qobject_cast<QAbstractButton*>(QApplication::focusWidget())->text(), "Reset count");
        const qsizetype callsBefore = helper.callCount();
        press(Qt::Key_Return);
        EXPECT_FALSE(sheet->isPresented());
        ASSERT_EQ(helper.callCount(), callsBefore + 1);
        EXPECT_EQ(helper.request(callsBefore).arguments, QStringList{"reset-message-era"});
        // The command and the refresh after it end.
        ASSERT_TRUE(processEventsUntil([this] {
            for (qsizetype call = 0; call < helper.callCount(); ++call)
                if (!helper.isFinished(call)) helper.complete(call, ScriptedHelperRunner::success());
            return !model().core().busy();
        }));
    }
}

TEST_F(PanelSheetsKeyboardTest, theErrorOfACommandASheetRanGivesTheFocusBackToTheSheetsOpenerOnceItIsOnAgain) {
    ASSERT_TRUE(activateForTest(panel()));
    QAbstractButton* archive = header()->archiveButton();
    archive->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    const qsizetype callsBefore = helper.callCount();
    press(Qt::Key_Return);
    // The command runs: the archive icon is off and lets the focus go.
    ASSERT_EQ(helper.callCount(), callsBefore + 1);
    EXPECT_FALSE(archive->isEnabled());
    helper.complete(callsBefore, HelperClientError::helperMissing());
    KivConfirm* alert = confirmation(PanelDialog::errorAlert);
    ASSERT_TRUE(processEventsUntil([alert] { return alert->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), alert->cancelButton());
    ASSERT_TRUE(processEventsUntil([this, archive] {
        for (qsizetype call = 0; call < helper.callCount(); ++call)
            if (!helper.isFinished(call)) helper.complete(call, ScriptedHelperRunner::success());
        return archive->isEnabled();
    }));
    press(Qt::Key_Escape);
    EXPECT_FALSE(alert->isPresented());
    EXPECT_EQ(QApplication::focusWidget(), archive);
}

}  // namespace
