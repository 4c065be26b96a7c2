// The Activity window on screen (offscreen): its presenter, Escape and the overlay, shortcuts,
// launch requests and the home's motion and hover.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_home.h"
#include "activity/activity_navigation_bar.h"
#include "activity/activity_rail.h"
#include "activity/activity_section_list.h"
#include "activity/activity_window.h"
#include "activity/activity_window_presenter.h"
#include "activity_recording.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "design/cards/kiv_confirm.h"
#include "design/look/kiv_motion.h"

namespace {

class ActivityWindowTest : public ControllerFixture {
protected:
    // Reduced motion is one setting shared by the whole process, so it is put back before and
    // after each test; otherwise a test that turns it on would change the animations of the next.
    ActivityWindowTest() { KivMotion::setReduceMotion(false); }
    ~ActivityWindowTest() override { KivMotion::setReduceMotion(false); }

    // A presenter whose windows each get a recording feature for `section`, logging into `log`.
    std::unique_ptr<ActivityWindowPresenter> presenter(ActivitySection section = ActivitySection::sessions) {
        // The factory captures the fixture, so each window the presenter builds gets a new
        // feature, and all of them write into the same log. The presenter must not build a window
        // after the fixture has gone.
        return std::make_unique<ActivityWindowPresenter>(
            preferences, QList<ActivityFeatureFactory>{[this, section](ControllerModel&) {
                auto feature = std::make_unique<RecordingActivityFeature>(section, log);
                feature->knownSessions << QStringLiteral("s1");
                // A plain pointer to the newest feature, which the returned unique_ptr owns. It is
                // replaced when another window is built, and must not be used once that feature
                // has been destroyed.
                lastFeature = feature.get();
                return feature;
            }});
    }

    QStringList log;
    RecordingActivityFeature* lastFeature = nullptr;
};

// Gives an empty string both when the label is absent and when it has no text, so a comparison
// with a real summary fails in either case.
QString emptyStateText(QWidget* content) {
    auto* text = content->findChild<QLabel*>(QStringLiteral("activityEmptyStateText"));
    return text ? text->text() : QString();
}

}  // namespace

TEST_F(ActivityWindowTest, OneWindowRaisedWithItsStateAndFreshAfterClose) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kiv Activity"));
    // Its own size, cut to the usable area of a smaller screen (the offscreen one is 800 wide).
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The order matters: the size is cut to the screen first and raised to the least size last, so
    // the least size wins. With 800 usable pixels across, 920 becomes 800, which is above 760 and
    // stays.
    EXPECT_EQ(window->size(), QSize(920, 680).boundedTo(available).expandedTo(QSize(760, 560)));
    EXPECT_EQ(window->minimumSize(), QSize(760, 560));
    EXPECT_EQ(window->content().kind, ActivityContentKind::home);

    window->select(ActivitySection::tasks);
    // Text typed into the state marks this window: it survives a raise, and its absence further
    // down shows that the window after a close starts from fresh state.
    window->windowState().tasks.taskCapture = QStringLiteral("typed");
    activity->show(model());
    EXPECT_EQ(activity->window(), window);
    EXPECT_EQ(window->windowState().section, ActivitySection::tasks);
    EXPECT_EQ(window->windowState().tasks.taskCapture, QStringLiteral("typed"));

    // A section reaches the open window through the model, which the window then clears.
    activity->show(model(), ActivitySection::speakers);
    // The pending events run before the state is read, which gives the window its turn to take the
    // section from the model.
    processPendingEvents();
    EXPECT_EQ(activity->window(), window);
    EXPECT_EQ(window->windowState().section, ActivitySection::speakers);
    EXPECT_FALSE(model().core().activityOpenSection.get());

    // Emptied here so that the comparison after the close sees the closing calls alone, in their
    // exact order.
    log.clear();
    window->close();
    EXPECT_EQ(activity->window(), nullptr);
    EXPECT_EQ(log, (QStringList{"closeMediaPreview", "closeSpeakerReview", "stopGraphBuildPoll", "closeContextDetail",
                                "closeLibraryDetail", "closeClaudeSession"}));
    EXPECT_TRUE(preferences.dictionaryValue(QStringLiteral("KivActivityWindow")).has_value());

    activity->show(model());
    ASSERT_NE(activity->window(), nullptr);
    EXPECT_FALSE(activity->window()->windowState().section);
    EXPECT_TRUE(activity->window()->windowState().tasks.taskCapture.isEmpty());
    EXPECT_EQ(activity->window()->content().kind, ActivityContentKind::home);
}

// The frame the user left is saved whenever it changes; the next window, after a restart too, opens
// where that frame was while it is on a screen, and centred when it is not (a screen unplugged).
TEST_F(ActivityWindowTest, ANewWindowOpensWhereTheLastOneWasLeftWhileThatPlaceIsOnAScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QRect saved;
        bool restored;
    };
    // The first place lies 10 right and 20 down from the corner of the usable area. The other two
    // lie 4000 pixels past its right edge and 2000 below its bottom. All three are 780x580, just
    // above the least size of 760x560, so the size needs no raising.
    for (const Case& shown : {Case{QRect(available.topLeft() + QPoint(10, 20), QSize(780, 580)), true},
                              Case{QRect(available.right() + 4000, available.top(), 780, 580), false},
                              Case{QRect(available.left(), available.bottom() + 2000, 780, 580), false}}) {
        SCOPED_TRACE(shown.saved.x());
        // Written straight into the preferences before any presenter exists, as if an earlier run
        // had left it.
        preferences.setDictionary(QStringLiteral("KivActivityWindow"),
                                  QVariantMap{{QStringLiteral("x"), shown.saved.x()},
                                              {QStringLiteral("y"), shown.saved.y()},
                                              {QStringLiteral("width"), shown.saved.width()},
                                              {QStringLiteral("height"), shown.saved.height()}});
        auto activity = presenter();
        activity->show(model());
        ActivityWindow* window = activity->window();
        ASSERT_NE(window, nullptr);
        // The saved size is kept in all three cases; only the place is given up when it is off the
        // screen.
        EXPECT_EQ(window->size(), shown.saved.size());
        // Half the window is taken from the middle of the usable area: for 780x580 that is 390
        // left and 290 up.
        const QPoint centred = available.center() - QPoint(window->width() / 2, window->height() / 2);
        EXPECT_EQ(window->pos(), shown.restored ? shown.saved.topLeft() : centred);
        window->close();
        processPendingEvents();
    }
}

// A frame is saved 400 ms after its last change, so that a drag writes the preferences once; Quit,
// which ends the process at once, saves a frame changed within those 400 ms first.
TEST_F(ActivityWindowTest, QuitSavesAFrameChangedWithinTheLast400Milliseconds) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    ASSERT_NE(window, nullptr);
    processPendingEvents();
    // Saves whatever opening the window may have left waiting, so that the move below is the one
    // change still unsaved.
    activity->savePendingFrame();
    const QPoint moved = window->pos() + QPoint(12, 8);
    window->move(moved);
    // Reads the place back from the preferences. A missing entry or key reads as 0, so with
    // nothing saved this gives (0, 0).
    const auto saved = [&] {
        const QVariantMap frame = preferences.dictionaryValue(ActivityWindowPresenter::frameKey).value_or(QVariantMap());
        return QPoint(frame.value(QStringLiteral("x")).toInt(), frame.value(QStringLiteral("y")).toInt());
    };
    // Checks the premise of the test. No events are run between the move and this line, so a save
    // that waits on the event loop cannot have happened yet.
    ASSERT_NE(saved(), moved) << "the move was saved at once, so Quit had nothing left to save";
    activity->savePendingFrame();
    EXPECT_EQ(saved(), moved) << "Quit dropped the frame the move had just changed";
}

TEST_F(ActivityWindowTest, AShowWithASectionBuildsTheWindowAtIt) {
    auto activity = presenter();
    activity->show(model(), ActivitySection::memories);
    // No events are run here after show, so the section has to be applied, and cleared from the
    // model, before show returns.
    EXPECT_EQ(activity->window()->windowState().section, ActivitySection::memories);
    EXPECT_FALSE(model().core().activityOpenSection.get());
    EXPECT_TRUE(log.contains(QStringLiteral("closeClaudeSession")));
}

// What a closed window held is given back to the system once the window and every view it built
// are gone, each time a window closes: never for a window only raised, never while a closed one
// still stands.
TEST_F(ActivityWindowTest, ThePresenterSaysWhenAClosedWindowAndItsViewsAreGone) {
    auto activity = presenter();
    QList<bool> windowStoodAtEachGone;
    QPointer<ActivityWindow> window;
    QPointer<QWidget> list;
    // At each signal this notes whether the window or its list still stood. Both are QPointers,
    // which turn null when their object is destroyed, so false means that both had gone.
    QObject::connect(activity.get(), &ActivityWindowPresenter::windowGone,
                     [&] { windowStoodAtEachGone << (!window.isNull() || !list.isNull()); });
    for (int opening = 1; opening <= 2; ++opening) {
        activity->show(model());
        window = activity->window();
        window->select(ActivitySection::sessions);
        list = window->contentView();
        ASSERT_NE(list, nullptr);
        // This second show only raises the open window. A signal sent for it would push the count
        // past the one expected after the close.
        activity->show(model());
        window->close();
        // The window outlives the call to close and goes later, in the event loop. Straight after
        // the close the count is therefore still 0 in the first round and 1 in the second.
        EXPECT_EQ(windowStoodAtEachGone.size(), opening - 1) << "said before the closed window went";
        ASSERT_TRUE(processEventsUntil([&] { return windowStoodAtEachGone.size() == opening; }));
        EXPECT_TRUE(window.isNull());
    }
    EXPECT_EQ(windowStoodAtEachGone, (QList<bool>{false, false}));
}

TEST_F(ActivityWindowTest, ClosingAfterTheModelHasGoneOnlyForgetsTheWindow) {
    auto activity = presenter();
    activity->show(model());
    QPointer<ActivityWindow> window = activity->window();
    // The model goes first, while the window still stands. The close that follows must not ask the
    // feature for its closing calls, which the empty log shows, yet the presenter still has to let
    // go of the window.
    destroyModel();
    log.clear();
    window->close();
    EXPECT_EQ(activity->window(), nullptr);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ActivityWindowTest, LaunchRequestOpensASessionOnlyWhenFound) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    log.clear();
    // The session is set before the section, so whatever answers the section already finds the
    // session in place. "s1" is the one session the recording feature knows.
    model().core().activityOpenSessionID.set(QStringLiteral("s1"));
    model().core().activityOpenSection.set(ActivitySection::sessions);
    processPendingEvents();
    EXPECT_EQ(window->windowState().section, ActivitySection::sessions);
    EXPECT_EQ(window->windowState().selectedSessionID, QStringLiteral("s1"));
    // The section's load starts after the session has been opened.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"openClaudeSession s1", "loadClaudeSessions"}));
    EXPECT_FALSE(model().core().activityOpenSection.get());
    EXPECT_FALSE(model().core().activityOpenSessionID.get());
    // The open session shows a placeholder until the model starts on it.
    ASSERT_TRUE(window->content().placeholder);
    EXPECT_EQ(*window->content().placeholder, QStringLiteral("Loading session…"));
}

TEST_F(ActivityWindowTest, UnregisteredSectionShowsItsSummaryAndHomeCardsDash) {
    // The one feature registered is for the sessions, so Tasks has none. Its home card then shows
    // a dash in place of a number, and its page falls back to the section's summary.
    auto activity = presenter(ActivitySection::sessions);
    activity->show(model());
    ActivityWindow* window = activity->window();
    EXPECT_EQ(window->home()->card(ActivitySection::tasks)->homeMetric(),
              (ActivityHomeMetric{QStringLiteral("—"), QStringLiteral("REFRESH")}));
    window->select(ActivitySection::tasks);
    EXPECT_EQ(window->content().kind, ActivityContentKind::sectionList);
    EXPECT_EQ(emptyStateText(window->contentView()), sectionSummary(ActivitySection::tasks));
    EXPECT_EQ(window->navigationBar()->breadcrumb(), (QStringList{"Kiv Control", "Tasks"}));
}

TEST_F(ActivityWindowTest, ARegisteredListStandsUnderItsHeaderWithItsOverlay) {
    for (ActivitySection section : {ActivitySection::tasks, ActivitySection::memories}) {
        auto activity = presenter(section);
        activity->show(model());
        // Set while the window is still at home, before the section is selected: until then the
        // feature answers null for the body, the header and the overlay.
        lastFeature->drawsList = true;
        activity->window()->select(section);
        auto* frame = qobject_cast<ActivitySectionListFrame*>(activity->window()->contentView());
        ASSERT_NE(frame, nullptr) << sectionRawValue(section).toStdString();
        EXPECT_NE(frame->body(), nullptr);
        ASSERT_NE(frame->overlay(), nullptr);
        // The overlay covers the whole frame, the header included, and not just the body of the
        // list.
        EXPECT_EQ(frame->overlay()->geometry(), frame->rect());
        // The Memories surface heads itself.
        EXPECT_EQ(frame->header() != nullptr, section != ActivitySection::memories);
    }
}

TEST_F(ActivityWindowTest, EscapeClosesTheOverlayFirstElseGoesBack) {
    auto activity = presenter(ActivitySection::threads);
    activity->show(model());
    ActivityWindow* window = activity->window();
    // Keys reach a window's shortcuts only while it is active, so the test stops here if it never
    // becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->select(ActivitySection::threads);
    // Three layers are set up, one above the other: the section, an open context and the overlay.
    // Each Escape below takes off one of them, ending at home.
    window->windowState().selectedContextID = QStringLiteral("c");
    window->windowState().heldNaming.heldNamingHistoryOpen = true;
    // The history and the result are both marked open, and a single Escape has to close the two
    // together.
    window->windowState().heldNaming.heldNamingResultOpen = true;
    window->windowStateChanged();
    EXPECT_TRUE(window->heldNamingOverlay()->isVisible());

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->heldNamingOverlayOpen());
    EXPECT_FALSE(window->heldNamingOverlay()->isVisible());
    EXPECT_EQ(window->windowState().selectedContextID, QStringLiteral("c"));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->windowState().selectedContextID);
    EXPECT_EQ(window->windowState().section, ActivitySection::threads);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->windowState().section);
}

// Escape in a picker's open menu closes that menu alone: the window stays where it is.
TEST_F(ActivityWindowTest, EscapeInAnOpenMenuClosesTheMenuAndGoesNowhere) {
    auto activity = presenter(ActivitySection::threads);
    activity->show(model());
    ActivityWindow* window = activity->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->select(ActivitySection::threads);
    // A child of the window, so an Escape that the menu let through could reach the window, and
    // the window destroys the picker with itself.
    auto* picker = new QComboBox(window);
    picker->addItems({QStringLiteral("Newest"), QStringLiteral("Oldest")});
    picker->show();
    picker->setFocus(Qt::TabFocusReason);
    picker->showPopup();
    ASSERT_TRUE(processEventsUntil([picker] { return picker->view()->isVisible(); }));

    // Sent to the list of the open menu, which is where the key goes while a menu is showing. Had
    // the window answered it too, the section would have been cleared, as it is by an Escape on a
    // section's list.
    QTest::keyClick(picker->view(), Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(picker->view()->isVisible()) << "the menu closed";
    EXPECT_EQ(window->windowState().section, ActivitySection::threads) << "the window went back";
}

TEST_F(ActivityWindowTest, TheScrimDoesNotCloseTheOverlayWhileAHeldVoiceCommandRuns) {
    auto activity = presenter(ActivitySection::speakers);
    activity->show(model());
    ActivityWindow* window = activity->window();
    window->windowState().heldNaming.heldNamingHistoryOpen = true;
    window->windowStateChanged();
    lastFeature->busy = true;
    // The point (3, 3) is near the overlay's corner, clear of the sheet: the same click closes the
    // overlay below, once the feature is no longer busy.
    QTest::mouseClick(window->heldNamingOverlay(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(window->heldNamingOverlayOpen());
    // The flag is changed without telling the window, so the overlay has to ask the feature at the
    // time of the click rather than remember an earlier answer.
    lastFeature->busy = false;
    QTest::mouseClick(window->heldNamingOverlay(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(window->heldNamingOverlayOpen());
}

TEST_F(ActivityWindowTest, Shortcuts) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(window->windowState().section, ActivitySection::memories);
    EXPECT_TRUE(window->rail()->tab(ActivitySection::memories)->isSelectedTab());
    EXPECT_TRUE(window->rail()->underline().has_value());
    QTest::keyClick(window, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(window->windowState().section, ActivitySection::tasks);
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->windowState().section);
    EXPECT_FALSE(window->rail()->underline().has_value());
    // At home there is nowhere to go back to, so the button is off; it comes on again as soon as a
    // section is open.
    EXPECT_FALSE(window->navigationBar()->backButton()->isEnabled());
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(window->navigationBar()->backButton()->isEnabled());
    const QList<QKeySequence> backKeys = QKeySequence::keyBindings(QKeySequence::Back);
    // The keys for Back depend on the platform. Without this check an empty list would let the
    // loop below pass with nothing tested.
    ASSERT_FALSE(backKeys.isEmpty());
    for (const QKeySequence& back : backKeys) {
        // Selected anew in each round, since the key before it has already taken the window home.
        window->select(ActivitySection::speakers);
        QTest::keySequence(window, back);
        EXPECT_FALSE(window->windowState().section) << back.toString().toStdString();
    }
}

TEST_F(ActivityWindowTest, TheUnderlineSlidesUnlessMotionIsReduced) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    // Gives the underline a place to slide from; at home it has none.
    window->select(ActivitySection::messages);
    window->rail()->tab(ActivitySection::tasks)->click();
    // Read straight after the click, before any events run, so the slide has to have started
    // within the click itself.
    EXPECT_TRUE(window->rail()->underlineMoving());
    EXPECT_TRUE(processEventsUntil([window] { return !window->rail()->underlineMoving(); }));
    const QRect tasksTab = window->rail()->tab(ActivitySection::tasks)->geometry();
    // The middles are compared with 1.5 pixels to spare, which leaves room for rounding between
    // the underline and the tab.
    EXPECT_NEAR(window->rail()->underline()->center().x(), tasksTab.center().x(), 1.5);

    KivMotion::setReduceMotion(true);
    window->rail()->tab(ActivitySection::messages)->click();
    // With motion reduced the same click leaves nothing moving, and the underline is already under
    // its tab with no wait for events.
    EXPECT_FALSE(window->rail()->underlineMoving());
    const QRect messagesTab = window->rail()->tab(ActivitySection::messages)->geometry();
    EXPECT_NEAR(window->rail()->underline()->center().x(), messagesTab.center().x(), 1.5);
}

TEST_F(ActivityWindowTest, ANewPageFadesInUnlessMotionIsReduced) {
    auto activity = presenter();
    activity->show(model());
    ActivityWindow* window = activity->window();
    window->rail()->tab(ActivitySection::tasks)->click();
    QWidget* page = window->contentView();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1.0);
    // The effect is taken off the page when the fade ends, not left on it at full opacity.
    EXPECT_TRUE(processEventsUntil([page] { return page->graphicsEffect() == nullptr; }));

    KivMotion::setReduceMotion(true);
    window->rail()->tab(ActivitySection::messages)->click();
    EXPECT_EQ(window->contentView()->graphicsEffect(), nullptr);
}

TEST_F(ActivityWindowTest, ReduceMotionPaintsOpaqueCardsAtOnce) {
    // Set before the window is built, because the cards are read right after show, with no events
    // run in which an animation could finish.
    KivMotion::setReduceMotion(true);
    auto activity = presenter();
    activity->show(model());
    ActivityHomeCard* card = activity->window()->home()->card(ActivitySection::tasks);
    EXPECT_DOUBLE_EQ(card->entranceOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(card->glyphTrim(), 1.0);
    activity->window()->home()->pointerEntered(ActivitySection::tasks);
    EXPECT_DOUBLE_EQ(card->hoverShare(), 1.0);

    KivMotion::setReduceMotion(false);
    // Another window is needed to see the entrance again: the cards of the first were built with
    // motion reduced.
    activity->window()->close();
    activity->show(model());
    ActivityHomeCard* animated = activity->window()->home()->card(ActivitySection::tasks);
    EXPECT_LT(animated->entranceOpacity(), 1.0);
}

TEST_F(ActivityWindowTest, ALateLeaveKeepsTheNeighboursHover) {
    auto activity = presenter();
    activity->show(model());
    ActivityHome* home = activity->window()->home();
    home->pointerEntered(ActivitySection::messages);
    home->pointerEntered(ActivitySection::speakers);
    // The leave arrives after the pointer has entered the neighbour. It must clear the hover only
    // if its own section still holds it; otherwise moving between two cards would leave neither
    // lit.
    home->pointerLeft(ActivitySection::messages);
    EXPECT_EQ(activity->window()->windowState().hoveredSection, ActivitySection::speakers);
    EXPECT_TRUE(home->card(ActivitySection::speakers)->isHovered());
    EXPECT_FALSE(home->card(ActivitySection::messages)->isHovered());
    home->pointerLeft(ActivitySection::speakers);
    EXPECT_FALSE(activity->window()->windowState().hoveredSection);
}

TEST_F(ActivityWindowTest, TheErrorAlertShowsTheModelsErrorAndClearsItWhenDismissed) {
    auto activity = presenter();
    activity->show(model());
    processPendingEvents();
    model().core().error.set(QStringLiteral("The helper failed."));
    KivConfirm* alert = activity->window()->errorAlert();
    // No events run between setting the error and this line, so the alert has to be presented by
    // the change itself.
    ASSERT_TRUE(alert->isPresented());
    EXPECT_EQ(alert->window(), activity->window()) << "inside the window, not a window of its own";
    EXPECT_EQ(alert->title(), QStringLiteral("Kiv Control"));
    EXPECT_EQ(alert->message(), QStringLiteral("The helper failed."));
    // ASSERT, because first() on the next lines needs a list that is not empty.
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), QStringLiteral("OK"));
    alert->buttons().first()->click();
    // The button does more than hide the alert: it clears the error in the model, so the two stay
    // in step.
    EXPECT_FALSE(model().core().error.get());
    EXPECT_FALSE(alert->isPresented());
}

TEST_F(ActivityWindowTest, TheOpeningLoadRunsNothingWithoutBackgroundWork) {
    auto activity = presenter();
    activity->show(model(false));
    processPendingEvents();
    // The events have had their turn by now, so a load that was merely put off would show up here
    // as well.
    EXPECT_TRUE(subcommands().isEmpty());
}

TEST_F(ActivityWindowTest, TheOpeningLoadRefreshesTheStatusThenTheDomains) {
    answerFollowUpsAutomatically();
    auto activity = presenter();
    activity->show(model(true));
    // The status is asked for before show returns. The test stops here if it was not, as there
    // would be nothing to answer below.
    ASSERT_EQ(callsOf(QStringLiteral("status")), 1);
    // The domains wait for the answer to the status and are not asked for beside it.
    EXPECT_EQ(callsOf(QStringLiteral("domains")), 0);
    // An empty reply is enough to let the load move on to its next step.
    answer(QStringLiteral("status"), statusReply(JSONObject{}));
    // The sessions, lists and tasks belong to features not registered here: only the domains load.
    EXPECT_TRUE(processEventsUntil([this] { return callsOf(QStringLiteral("domains")) == 1; }));
}
