// The session detail pane on screen (offscreen): the composer's keys and Replace, the caution
// question's buttons and Escape, and the ACTIVITY duration on the manual clock.
#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/sessions/session_activity_feed_view.h"
#include "activity/sessions/session_chat_composer.h"
#include "activity/sessions/session_detail_pane.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "app/activity/sessions_session_support.h"
#include "support-app/event_loop.h"

namespace {

// Drives a shown SessionDetailPane with synthetic keys and clicks, then reads the outcome mostly
// from the model, not from the widget. pane() builds the widget over the fixture's model and has
// to run first, because type() and the test bodies go through pane_. What a test sets on the model
// later is followed by a run of the event loop before the widget is read, and outcomes that arrive
// later are polled for with a limit. Time and helper answers come from the fixture, so each test
// moves them by hand.
class SessionDetailPaneTest : public ControllerFixture {
protected:
    // The server status and the open row are set before the pane is built, so it starts with
    // session "s" already open. A second call replaces pane_, which leaves any reference or child
    // pointer from the first call dangling.
    SessionDetailPane& pane() {
        ServerStatus status;
        status.threadAttachEnabled = true;
        model().core().status.set(status);
        model().sessionList().openClaudeRow.set(sessionsTestRow("s", "Open session"));
        pane_ = std::make_unique<SessionDetailPane>(model());
        pane_->resize(760, 560);
        pane_->show();
        processPendingEvents();
        return *pane_;
    }
    // The modifiers go with the closing Return alone; the text is typed without them. pane_ is
    // null until pane() has run, so that call must come first.
    void type(const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClicks(pane_->composer()->field(), text);
        QTest::keyClick(pane_->composer()->field(), Qt::Key_Return, modifiers);
    }

    std::unique_ptr<SessionDetailPane> pane_;
};

}  // namespace

TEST_F(SessionDetailPaneTest, ReturnAndCtrlReturnSendAltReturnBreaksTheLine) {
    pane();
    // Alt+Return keeps the text in the field, on two lines.
    type(QStringLiteral("first"), Qt::AltModifier);
    // The break lands at the end of the draft, so the text typed next starts the second line.
    EXPECT_EQ(model().sessionChat().chatDraft.get(), "first\n");
    EXPECT_FALSE(model().sessionChat().chatSending.get());
    // Return sends the whole draft.
    type(QStringLiteral("second"));
    // Starting a send leaves the draft in place while chatSending is on, and the Return that sent
    // it adds no line break.
    EXPECT_EQ(model().sessionChat().chatDraft.get(), "first\nsecond");
    EXPECT_TRUE(model().sessionChat().chatSending.get());
}

// Plain Return has set chatSending by the time the key click returns. Ctrl+Return gets there only
// after events have run, which is why this test polls the flag.
TEST_F(SessionDetailPaneTest, CtrlReturnSendsThroughTheButtonShortcut) {
    pane();
    QTest::keyClicks(pane_->composer()->field(), QStringLiteral("hello"));
    QTest::keyClick(pane_->composer()->field(), Qt::Key_Return, Qt::ControlModifier);
    // The shortcut presses the button, which clicks once its press has shown.
    EXPECT_TRUE(processEventsUntil([this] { return model().sessionChat().chatSending.get(); }, 2000));
}

TEST_F(SessionDetailPaneTest, SendReadsReplaceWhileATurnIsEdited) {
    pane();
    EXPECT_EQ(pane_->composer()->sendButton()->text(), "Send");
    QueuedSessionTurn turn;
    turn.clientTurnId = QStringLiteral("t1");
    // The turn is listed in the queue before it is edited, so the edit refers to a queued entry.
    model().sessionChat().chatQueuedTurns.set({turn});
    model().sessionChat().beginEditingChatTurn(turn);
    processPendingEvents();
    EXPECT_EQ(pane_->composer()->sendButton()->text(), "Replace");
    // The button is found by its text, not its position. isHidden() asks only whether the button
    // itself was hidden, so the answer does not depend on whether its parents are on screen.
    bool keepShown = false;
    for (KivButton* button : pane_->composer()->buttons())
        if (button->text() == "Keep it as it was" && !button->isHidden()) keepShown = true;
    EXPECT_TRUE(keepShown);
}

TEST_F(SessionDetailPaneTest, SendAnywayCancelsThenConfirmsEscapeOnlyCancels) {
    pane();
    model().sessionChat().chatDraft.set(QStringLiteral("go"));
    // Setting the flag directly raises the question without going through a send.
    model().sessionChat().chatCautionPending.set(true);
    processPendingEvents();
    KivConfirm* caution = pane_->caution();
    ASSERT_TRUE(caution->isPresented());
    EXPECT_EQ(caution->title(), "Send into an open session?");
    // The confirming button is taken by position, so a change in the order of the buttons would
    // make this click answer something else.
    caution->buttons().first()->click();
    processPendingEvents();
    EXPECT_FALSE(model().sessionChat().chatCautionPending.get());
    // Confirming does two things: it closes the question and leaves the acknowledgement behind.
    EXPECT_TRUE(model().sessionChat().chatCautionAcknowledged());

    model().sessionChat().chatDraft.set(QStringLiteral("kept"));
    // The flag is raised by hand again, so the question returns even though the first round was
    // acknowledged.
    model().sessionChat().chatCautionPending.set(true);
    processPendingEvents();
    ASSERT_TRUE(caution->isPresented());
    QTest::keyClick(caution, Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(model().sessionChat().chatCautionPending.get());
    // Escape drops only the question; the typed text stays for another try.
    EXPECT_EQ(model().sessionChat().chatDraft.get(), "kept");
}

TEST_F(SessionDetailPaneTest, TheActivityDurationAdvancesOnTheClock) {
    ClaudeSessionDetail detail;
    detail.title = QStringLiteral("Open session");
    detail.turns = {{"1", "user", "hi", {}}};
    model().sessionDetail().claudeSessionDetail.set(detail);
    SessionLiveFeed feed;
    feed.connected = true;
    feed.lastSeq = 3;
    // The state began ten seconds before the clock's present time, so the count opens at "10s" and
    // not at zero.
    feed.stateSince = clock.now().addSecs(-10);
    model().sessionStream().sessionFeed.set(feed);
    // The detail and the feed are already in the model here, so the pane is built with both in
    // place.
    pane();
    SessionActivityFeedView* activity = pane_->activityFeed();
    ASSERT_TRUE(activity->isVisible());
    EXPECT_EQ(activity->elapsedText(), "10s");
    // No events are processed between advancing and reading, so the new text must be available as
    // soon as advance() returns. The steps add up: 10 + 1 = 11 seconds, then 11 + 60 = 71, shown
    // as "1m 11s".
    clock.advance(1);
    EXPECT_EQ(activity->elapsedText(), "11s");
    clock.advance(60);
    EXPECT_EQ(activity->elapsedText(), "1m 11s");
}

TEST_F(SessionDetailPaneTest, OpenInPlatformAsksTheHelperWhereTheOpenSessionLives) {
    pane();
    KivButton* open = nullptr;
    for (KivButton* button : pane_->findChildren<KivButton*>())
        if (button->text() == "Open in platform") open = button;
    ASSERT_NE(open, nullptr);
    open->click();
    // latestCall() is negative until the helper has been asked, and the click may lead there only
    // after events have run.
    ASSERT_TRUE(processEventsUntil([this] { return latestCall("session-reveal") >= 0; }, 2000));
    // Only the first five arguments are compared, so more may follow them. The "s" is the id of
    // the row that pane() opened.
    EXPECT_EQ(helper.request(latestCall("session-reveal")).arguments.mid(0, 5),
              QStringList({"session-reveal", "--provider", "claude", "--session", "s"}));
    // The pet's focus is already on the open row at this point, before the helper has answered.
    EXPECT_EQ(model().pet().petFocusID.get(), model().sessionList().openClaudeRow.get()->id);

    // The session's app is nowhere: the answer is the window's error, not a notice over the pet.
    answer("session-reveal", ScriptedHelperRunner::success({{"openMode", JSONValue(QStringLiteral("app"))}}));
    EXPECT_EQ(model().core().error.get(), QStringLiteral("Could not open that session's app."));
    EXPECT_EQ(model().pet().petNotice.get(), std::nullopt);
}
