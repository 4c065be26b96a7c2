// The in-window confirmation: its card geometry, which action each way of closing runs, and the
// order of closing and running.
#include "design/cards/kiv_confirm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KivConfirmActionTest, KindsAndDefaults)
{
    const KivConfirmAction cancel = KivConfirmAction::cancel();
    EXPECT_EQ(cancel.label, QStringLiteral("Cancel"));
    EXPECT_EQ(cancel.kind, KivConfirmAction::Kind::cancel);
    // Calling an empty std::function throws, so the test stops here if the default action has
    // nothing to run.
    ASSERT_TRUE(cancel.run);
    cancel.run();
    EXPECT_EQ(KivConfirmAction::normal(QStringLiteral("Keep"), [] {}).kind, KivConfirmAction::Kind::normal);
    EXPECT_EQ(KivConfirmAction::destructive(QStringLiteral("Delete"), [] {}).kind, KivConfirmAction::Kind::destructive);
    // Two actions that are otherwise the same still get different ids, so an id tells one made
    // action from another.
    EXPECT_NE(KivConfirmAction::cancel().id, KivConfirmAction::cancel().id);
}

TEST(KivConfirmTest, TheCardIs330WideOrTheOverlayLessTwoMargins)
{
    // The margin is 18 on each side, so the width is the overlay less 36, at most 330 and never
    // below 0. 366 is the narrowest overlay with a full card, 365 leaves 329, and 20 would give
    // -16, which becomes 0.
    EXPECT_EQ(KivConfirm::cardWidth(1000), 330);
    EXPECT_EQ(KivConfirm::cardWidth(366), 330);
    EXPECT_EQ(KivConfirm::cardWidth(365), 329);
    EXPECT_EQ(KivConfirm::cardWidth(300), 264);
    EXPECT_EQ(KivConfirm::cardWidth(20), 0);
}

// A window's content with a confirmation over it, and a record of what ran.
class KivConfirmDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_ = std::make_unique<QWidget>();
        view_->resize(1000, 600);
        view_->show();
        // Waits until the window is really on screen, since the tests depend on visibility,
        // geometry and focus. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    // Fills the dialog belonging to the view and opens it. A view has one dialog, which is used
    // again, so a second call changes what an earlier returned pointer shows.
    KivConfirm *present(QList<KivConfirmAction> actions, const QString &message = QStringLiteral("Recordings are kept."))
    {
        KivConfirm *confirm = kivConfirm(view_.get(), QStringLiteral("Reinstall the server?"), message, std::move(actions));
        confirm->setPresented(true);
        return confirm;
    }

    // An action that records its name and whether the dialog read closed when it ran.
    std::function<void()> record(const QString &name)
    {
        // The callback keeps a pointer to the fixture and a copy of the name, so it must not run
        // after the fixture is gone.
        return [this, name] {
            ran_.append(name);
            // The dialog is looked up when the action runs, because the action is made before
            // kivConfirm is called. The lookup is by view_, so the flag describes the dialog of
            // the whole view, whichever dialog held the action.
            closedWhenRun_.append(!KivConfirm::on(view_.get())->isPresented());
        };
    }

    std::unique_ptr<QWidget> view_;
    QStringList ran_;
    // Grows together with ran_: the same index in both lists belongs to the same run.
    QList<bool> closedWhenRun_;
};

TEST_F(KivConfirmDialogTest, CoversTheViewWithTheCardCentred)
{
    KivConfirm *confirm = present({KivConfirmAction::cancel(), KivConfirmAction::destructive(QStringLiteral("Reinstall"), {})});
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->geometry(), view_->rect());
    const QRect card = confirm->cardGeometry();
    EXPECT_EQ(card.width(), 330);
    // 1000 - 330 leaves 335 on each side, so the horizontal centres agree exactly. The card's
    // height depends on its text and may leave an odd remainder, so the vertical check allows 1.
    EXPECT_EQ(card.center().x(), view_->rect().center().x());
    EXPECT_NEAR(card.center().y(), view_->rect().center().y(), 1);

    // Only the view is resized; the open dialog has to follow by itself. The card becomes 300 - 36
    // = 264 wide and starts at 18.
    view_->resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(confirm->geometry(), view_->rect());
    EXPECT_EQ(confirm->cardGeometry().width(), 264);
    EXPECT_EQ(confirm->cardGeometry().left(), 18);
}

TEST_F(KivConfirmDialogTest, AButtonClosesTheDialogThenRunsItsAction)
{
    int notices = 0;
    KivConfirm *confirm = present({KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("cancel"))),
                                   KivConfirmAction::destructive(QStringLiteral("Reinstall"), record(QStringLiteral("reinstall")))});
    // Connected after present(), so the opening is not counted and the one notice expected is the
    // closing.
    QObject::connect(confirm, &KivConfirm::presentedChanged, [&notices](bool presented) {
        EXPECT_FALSE(presented);
        ++notices;
    });
    // Fatal, because the lines below index into the list. Buttons stand in the order of the
    // actions given.
    ASSERT_EQ(confirm->buttons().size(), 2);
    EXPECT_EQ(confirm->buttons().at(1)->text(), QStringLiteral("Reinstall"));
    QTest::mouseClick(confirm->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(ran_, QStringList{QStringLiteral("reinstall")});
    // True means the dialog already read closed when the action ran, which is what lets an action
    // open the next confirmation.
    EXPECT_EQ(closedWhenRun_, QList<bool>{true});
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(confirm->isPresented());
    EXPECT_FALSE(confirm->isVisible());
}

TEST_F(KivConfirmDialogTest, EscapeRunsTheFirstCancelAction)
{
    // The cancel actions stand second and third, with different labels, so the choice must go by
    // kind and then by order, not by taking the first action.
    KivConfirm *confirm = present({KivConfirmAction::normal(QStringLiteral("Keep"), record(QStringLiteral("keep"))),
                                   KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("first cancel"))),
                                   KivConfirmAction::cancel(QStringLiteral("Later"), record(QStringLiteral("second cancel")))});
    view_->activateWindow();
    // The key goes to the view rather than the dialog, so an open dialog has to answer Escape for
    // the view it covers.
    QTest::keyClick(view_.get(), Qt::Key_Escape);
    EXPECT_EQ(ran_, QStringList{QStringLiteral("first cancel")});
    EXPECT_EQ(closedWhenRun_, QList<bool>{true});
    EXPECT_FALSE(confirm->isPresented());
    // Closed, the dialog no longer answers Escape.
    QTest::keyClick(view_.get(), Qt::Key_Escape);
    EXPECT_EQ(ran_.size(), 1);
}

TEST_F(KivConfirmDialogTest, WithoutACancelActionEscapeDoesNothingAndTheFocusOpensOnWhatDestroysNothing)
{
    // The destructive action comes first, so simply focusing the first button would fail the test.
    KivConfirm *confirm = present({KivConfirmAction::destructive(QStringLiteral("Delete"), record(QStringLiteral("delete"))),
                                   KivConfirmAction::normal(QStringLiteral("Keep"), record(QStringLiteral("keep")))});
    EXPECT_EQ(confirm->safeFocus(), confirm->buttons().at(1));
    QTest::keyClick(view_.get(), Qt::Key_Escape);
    EXPECT_TRUE(ran_.isEmpty());
    EXPECT_TRUE(confirm->isPresented());
}

TEST_F(KivConfirmDialogTest, AClickOnTheScrimClosesAndRunsNothingNotEvenCancel)
{
    KivConfirm *confirm = present({KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("cancel")))});
    // The card is centred and starts at x = 335, so (5, 5) is on the scrim.
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(5, 5));
    // This is where the scrim differs from Escape: both close the dialog, but only Escape runs the
    // cancel action.
    EXPECT_TRUE(ran_.isEmpty());
    EXPECT_FALSE(confirm->isPresented());
}

TEST_F(KivConfirmDialogTest, AClickOnTheCardItselfKeepsTheDialogOpen)
{
    KivConfirm *confirm = present({KivConfirmAction::cancel()});
    // The click is sent to the dialog itself at a point just inside the card, so the dialog has to
    // tell card from scrim by position.
    QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->cardGeometry().topLeft() + QPoint(4, 4));
    EXPECT_TRUE(confirm->isPresented());
}

TEST_F(KivConfirmDialogTest, AnEmptyActionListStillClosesThroughTheScrim)
{
    KivConfirm *confirm = present({});
    EXPECT_TRUE(confirm->buttons().isEmpty());
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(confirm->isPresented());
}

TEST_F(KivConfirmDialogTest, AnEmptyMessageLeavesNoLineAndNoGap)
{
    KivConfirm *withMessage = present({KivConfirmAction::cancel()});
    // The height is kept as a number because the second present() changes the same dialog.
    const int tallerCard = withMessage->cardGeometry().height();
    withMessage->setPresented(false);
    KivConfirm *withoutMessage = present({KivConfirmAction::cancel()}, QString());
    const auto labels = withoutMessage->findChildren<QLabel *>();
    // Counts visible labels only, so a message label that exists but is hidden does not matter.
    // The one left is the title.
    const int visibleLabels = int(std::count_if(labels.begin(), labels.end(), [](QLabel *label) { return label->isVisible(); }));
    EXPECT_EQ(visibleLabels, 1);
    EXPECT_LT(withoutMessage->cardGeometry().height(), tallerCard - 9);
}

TEST_F(KivConfirmDialogTest, ALongTitleWrapsWithinTheCardsPadding)
{
    const QString longTitle = QStringLiteral("Forget this voice and every sample held for it, including the ones waiting "
                                             "for review in the meeting library and the held-voice groups?");
    // Calls kivConfirm directly because present() has a fixed title.
    KivConfirm *confirm = kivConfirm(view_.get(), longTitle, QString(), {KivConfirmAction::cancel()});
    confirm->setPresented(true);
    QCoreApplication::processEvents();
    QLabel *title = nullptr;
    // The label is found by its full text, so a title shortened in the label would not be found
    // and the assertion below would stop the test.
    for (QLabel *label : confirm->findChildren<QLabel *>()) {
        if (label->text() == longTitle) {
            title = label;
        }
    }
    ASSERT_NE(title, nullptr);
    // 302 is the card's full width of 330 less 28 for the padding of both sides.
    EXPECT_LE(title->width(), 302);
    // More than two lines high, which shows that the title wrapped and was not cut to one line.
    EXPECT_GT(title->height(), title->fontMetrics().height() * 2);
    EXPECT_LE(title->geometry().bottom(), confirm->cardGeometry().height());
}

// Buttons too wide for one row stand one above the other, each whole; buttons that fit stay in a row.
TEST_F(KivConfirmDialogTest, ButtonsThatDoNotFitInARowStackWholeInTheirOrder)
{
    struct Case {
        int viewWidth;
        QList<KivConfirmAction> actions;
        bool stacked;
    };
    // The card is 260 - 36 = 224 wide in the first case, too narrow for its three buttons side by
    // side. In the other two it has its full 330, since 390 - 36 = 354 is over the limit.
    const QList<Case> cases = {
        {260, {KivConfirmAction::normal(QStringLiteral("Balanced (Recommended)"), [] {}),
               KivConfirmAction::normal(QStringLiteral("Max"), [] {}), KivConfirmAction::cancel()}, true},
        {1000, {KivConfirmAction::normal(QStringLiteral("Keep"), [] {}), KivConfirmAction::cancel()}, false},
        {390, {KivConfirmAction::destructive(QStringLiteral("Reset count"), [] {}), KivConfirmAction::cancel()}, false},
    };
    for (const Case &shown : cases) {
        SCOPED_TRACE(shown.actions.first().label.toStdString());
        view_->resize(shown.viewWidth, 600);
        KivConfirm *confirm = present(shown.actions);
        QCoreApplication::processEvents();
        const QList<QAbstractButton *> buttons = confirm->buttons();
        ASSERT_EQ(buttons.size(), shown.actions.size());
        for (QAbstractButton *button : buttons) {
            // A button narrower than its own size hint would cut its text.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString() << " is cut";
            // mapTo turns the button's right edge into the dialog's coordinates, the ones
            // cardGeometry() uses.
            EXPECT_LE(button->mapTo(confirm, QPoint(button->width(), 0)).x(), confirm->cardGeometry().right());
        }
        for (qsizetype index = 1; index < buttons.size(); ++index) {
            if (shown.stacked)
                EXPECT_GT(buttons[index]->y(), buttons[index - 1]->y()) << "one above the other, in order";
            else
                EXPECT_EQ(buttons[index]->y(), buttons[index - 1]->y()) << "side by side";
        }
        EXPECT_LE(confirm->cardGeometry().bottom(), confirm->height());
        // The dialog is used again in the next round, so each round starts from a closed one.
        confirm->setPresented(false);
    }
}

TEST_F(KivConfirmDialogTest, TheCallerClosingItRunsNothing)
{
    KivConfirm *confirm = present({KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("cancel")))});
    // Closing from code counts as neither a choice nor a cancellation, so no action runs.
    confirm->setPresented(false);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_TRUE(ran_.isEmpty());
}

TEST_F(KivConfirmDialogTest, AnActionMayAskForTheNextConfirmationFromInsideItsRun)
{
    // Fetched before anything is presented; the same dialog then shows both confirmations.
    KivConfirm *confirm = KivConfirm::on(view_.get());
    // Runs during the click on the first confirmation's button and gives the same dialog a new
    // title and new actions. The reopening lasts because the dialog closes before it runs an
    // action; closing afterwards would hide the second question.
    const auto second = [this] {
        kivConfirm(view_.get(), QStringLiteral("Also delete the recordings?"), QString(),
                   {KivConfirmAction::cancel(QStringLiteral("Keep them"), record(QStringLiteral("kept")))})
            ->setPresented(true);
    };
    present({KivConfirmAction::destructive(QStringLiteral("Delete"), second)});
    QTest::mouseClick(confirm->buttons().first(), Qt::LeftButton);
    // Lets queued work from the first closing run, so that the checks see the settled state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(confirm->isPresented());
    EXPECT_EQ(confirm->title(), QStringLiteral("Also delete the recordings?"));
    ASSERT_EQ(confirm->buttons().size(), 1);
    EXPECT_EQ(confirm->buttons().first()->text(), QStringLiteral("Keep them"));
}

// Two dialogs open at once, one over a part of the view and one over all of it: the one drawn on
// top takes the keys, whichever opened first, and the other takes them once it has closed.
TEST_F(KivConfirmDialogTest, OfTwoOpenDialogsTheOneDrawnOnTopAnswersTheKeys)
{
    auto *part = new QWidget(view_.get());
    // Both dialogs cover the same area, so only the stacking order tells them apart.
    part->setGeometry(view_->rect());
    part->show();
    for (const bool partFirst : {true, false}) {
        SCOPED_TRACE(partFirst ? "the part's first" : "the whole view's first");
        // The second round expects the same two entries, so the record starts empty again.
        ran_.clear();
        KivConfirm *under = kivConfirm(part, QStringLiteral("Keep the draft?"), QString(),
                                       {KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("under")))});
        KivConfirm *over = kivConfirm(view_.get(), QStringLiteral("Reinstall the server?"), QString(),
                                      {KivConfirmAction::cancel(QStringLiteral("Cancel"), record(QStringLiteral("over")))});
        (partFirst ? under : over)->setPresented(true);
        (partFirst ? over : under)->setPresented(true);
        // The layer reports the dialog on top in both rounds, whichever was opened last.
        EXPECT_EQ(KivSheetLayer::holding(view_.get()), over);
        // Sent to whatever has the focus, as a real key press would be, so the test also covers
        // where the focus went.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Once the upper dialog has closed, the focus moves to the lower one's cancel button
        // without a click.
        EXPECT_EQ(QApplication::focusWidget(), under->cancelButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(ran_, (QStringList{QStringLiteral("over"), QStringLiteral("under")}));
        EXPECT_EQ(KivSheetLayer::holding(view_.get()), nullptr);
    }
}

} // namespace
