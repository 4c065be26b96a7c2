// The pet presenter against the scripted helper, the manual clock, a fake panel, fake screens and
// a fake outside-click watch: which changes cause panel passes, the poll's cadence, the overlays'
// outside clicks, the message card's focus and the resting corner.
#include <gtest/gtest.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet_presenter_fakes.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/printers.h"

namespace {

// A screen 1920 by 1080 with a 40-point panel along its bottom edge (y-up).
const QRectF presenterScreen(0, 40, 1920, 1040);

// Setup for the presenter tests. The presenter is built at the first presenter() call and not in
// the constructor, so a test can first change storedFrame or switch the pet off and have the
// presenter start from that.
class SessionPetPresenterTest : public PetMessageFixture {
protected:
    // Set before a presenter can exist, because the first placement and the clamping both read the
    // screen.
    SessionPetPresenterTest() { screens.frames = {presenterScreen}; }

    // The factory lambda reads storedFrame when the presenter asks for its panel, not when the
    // lambda is made. It also leaves a plain pointer in panel, so tests can look into a panel that
    // the presenter owns.
    SessionPetPresenter& presenter() {
        if (!presenter_) {
            presenter_ = std::make_unique<SessionPetPresenter>(
                SessionPetPresenterServices{clock, monitor, screens, [this](SessionPetPresenter& owner) {
                                                auto created = std::make_unique<FakePetPanel>(owner, storedFrame);
                                                panel = created.get();
                                                return created;
                                            }});
        }
        return *presenter_;
    }
    // Every section the presenter asks to show lands in shownSections, in order, so a test can
    // check both the value and the number of calls.
    void bind() {
        presenter().bindIfNeeded(model(), [this](std::optional<ActivitySection> section) { shownSections << section; });
    }
    // Binds and lets the reactions of the first values run.
    void bindAndSettle() {
        bind();
        settle();
    }
    // Runs the queued reactions, and those they queue in turn.
    static void settle() {
        // A reaction may queue another one, so a single turn of the event queue can leave work
        // behind. The fixed five rounds also end when reactions keep queueing each other. The
        // manual clock does not move here.
        for (int round = 0; round < 5; ++round) processPendingEvents();
    }
    // The coordinates are y-up while QRectF calls its smaller y the top, so topLeft() is the
    // bottom-left corner as seen on the screen.
    QPointF corner() const { return panel->frame().topLeft(); }

    FakeOutsideClickMonitor monitor;
    FakePetScreens screens;
    QRectF storedFrame{0, 0, 260, 240};
    // Borrowed from the presenter, and null until the factory has run. It stays null when the pet
    // is off at binding, so check it before use in such a test.
    FakePetPanel* panel = nullptr;
    QList<std::optional<ActivitySection>> shownSections;
    // Declared last so that it is destroyed first, while the monitor and screens it was given
    // still exist. The clock sits in the base class and goes later still.
    std::unique_ptr<SessionPetPresenter> presenter_;
};

TEST_F(SessionPetPresenterTest, BindingSyncsAtOnceThenRunsEachReactionOnceAndStartsThePoll) {
    bind();
    ASSERT_NE(panel, nullptr);
    // One pass runs inside the bind call itself, before any queued event. The helper call for the
    // poll has to wait for the queue, hence the zero below.
    EXPECT_EQ(panel->passes, 1);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(callsOf("session-pet-live"), 0);
    settle();
    // The synchronous pass plus one for each of the 23 first values that were queued. Observing
    // one more member, or one fewer, changes this sum and the plain 24 in the next test.
    EXPECT_EQ(panel->passes, 1 + 23);
    EXPECT_EQ(callsOf("session-pet-live"), 1);
    EXPECT_FALSE(monitor.isInstalled());
}

TEST_F(SessionPetPresenterTest, ASecondBindingChangesNothing) {
    bindAndSettle();
    QList<std::optional<ActivitySection>> second;
    // The second callback must be dropped along with the second set of observers. A replaced
    // callback would fill the second list, and doubled observers would raise the pass count above
    // 24.
    presenter().bindIfNeeded(model(), [&](std::optional<ActivitySection> section) { second << section; });
    settle();
    EXPECT_EQ(panel->passes, 24);
    presenter().openInControl(messageRow("s1"));
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(shownSections, (QList<std::optional<ActivitySection>>{ActivitySection::sessions}));
}

TEST_F(SessionPetPresenterTest, EveryNotificationOfAnUnfilteredMemberIsItsOwnPass) {
    bindAndSettle();
    const int before = panel->passes;
    // Setting an equal value still notifies here, and notifications waiting in the same queue are
    // not merged: two equal notices and one empty session list make three passes.
    pet().petNotice.set(QStringLiteral("Copied"));
    pet().petNotice.set(QStringLiteral("Copied"));
    pet().petSessions.set({});
    settle();
    EXPECT_EQ(panel->passes, before + 3);
}

TEST_F(SessionPetPresenterTest, OnePassPerKeystrokeAndNoneForAnEqualDraft) {
    bindAndSettle();
    const int before = panel->passes;
    cardState().petComposeDraft.set(QStringLiteral("h"));
    settle();
    EXPECT_EQ(panel->passes, before + 1);
    cardState().petComposeDraft.set(QStringLiteral("h"));
    settle();
    EXPECT_EQ(panel->passes, before + 1);
    // Both values are set before the queue runs and still count one by one. With the first "h"
    // that gives 1 + 2 = 3 passes, while the repeated "h" gave none.
    cardState().petComposeDraft.set(QStringLiteral("hi"));
    cardState().petComposeDraft.set(QStringLiteral("hi!"));
    settle();
    EXPECT_EQ(panel->passes, before + 3);
}

TEST_F(SessionPetPresenterTest, FilteredMembersPassOnlyChangedValues) {
    bindAndSettle();
    int passes = panel->passes;
    // Settles, compares, then moves the baseline forward, so each expected number covers only the
    // change just before it and not the sum since binding.
    const auto expectPasses = [&](int added, const char* what) {
        settle();
        EXPECT_EQ(panel->passes, passes + added) << what;
        passes = panel->passes;
    };
    cardState().petSendPhase.set(SessionSendPhase::idle());
    expectPasses(0, "same phase");
    cardState().petSendPhase.set(SessionSendPhase::sending());
    expectPasses(1, "new phase");
    cardState().petQueueNote.set(std::nullopt);
    expectPasses(0, "same note");
    cardState().petQueuedTurns.set({});
    expectPasses(0, "same empty queue");
    QueuedSessionTurn turn;
    turn.clientTurnId = QStringLiteral("t1");
    cardState().petQueuedTurns.set({turn});
    expectPasses(1, "a queued turn");
    cardState().petEditingTurn.set(turn);
    expectPasses(1, "editing starts");
    // Only the preview differs and clientTurnId is still t1, so the filter takes it for the same
    // turn. To expect a pass here, the id would have to change.
    turn.preview = QStringLiteral("changed text");
    cardState().petEditingTurn.set(turn);
    expectPasses(0, "the same turn edited, by its client turn id");
}

TEST_F(SessionPetPresenterTest, ANewComposeTargetMakesThePanelKeyAndTheSameSessionDoesNothing) {
    bindAndSettle();
    cardState().petComposeTarget.set(messageRow("s1"));
    settle();
    EXPECT_TRUE(panel->key);
    EXPECT_EQ(panel->keyRequests, 1);
    EXPECT_TRUE(monitor.isInstalled());
    // The row differs in its name but keeps the id of s1. Asking for the keyboard again on such a
    // refresh would disturb someone who is already typing, so the request count must stay at 1.
    ClaudeSession renamed = messageRow("s1");
    renamed.name = QStringLiteral("Renamed");
    cardState().petComposeTarget.set(renamed);
    settle();
    EXPECT_EQ(panel->keyRequests, 1);
    cardState().petComposeTarget.set(messageRow("s2"));
    settle();
    EXPECT_EQ(panel->keyRequests, 2);
}

TEST_F(SessionPetPresenterTest, ClosingTheComposerGivesTheKeyboardBackOnlyWhenThePanelHadIt) {
    bindAndSettle();
    cardState().petComposeTarget.set(messageRow("s1"));
    settle();
    pet().composer.closePetComposer();
    settle();
    EXPECT_TRUE(panel->visible);
    // Giving up the keyboard must not leave the panel hidden, which is why visibility is checked
    // together with key.
    EXPECT_FALSE(panel->key);
    EXPECT_FALSE(monitor.isInstalled());

    cardState().petComposeTarget.set(messageRow("s2"));
    settle();
    panel->key = false;  // another window took the focus
    // Counted after the second composer has opened, so the comparison below sees only what closing
    // does. The presenter hears nothing about the lost focus and has to look at the panel's own
    // state when the composer closes.
    const int orderOutsBefore = panel->orderOuts;
    pet().composer.closePetComposer();
    settle();
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->orderOuts, orderOutsBefore);
}

// One row of the outside-click table. composerStaysOpen is also the expected state of the watch:
// the click closes both lists, so an open composer is the only overlay left to keep it installed.
struct OutsideClickCase {
    const char* name;
    const char* draft;
    bool sending;
    bool composerStaysOpen;
};

TEST_F(SessionPetPresenterTest, AnOutsideClickClosesTheListsAndABlankIdleComposer) {
    // Three spaces count as blank, so that composer closes. Any real text keeps it open, and so
    // does a send in flight, even with an empty draft. The lists close in all three rows.
    const OutsideClickCase cases[] = {
        {"blank draft", "   ", false, false},
        {"a draft is kept", "half a thought", false, true},
        {"a send in flight", "", true, true},
    };
    bindAndSettle();
    for (const OutsideClickCase& c : cases) {
        cardState().petComposeTarget.set(messageRow("s1"));
        cardState().petComposeDraft.set(QString::fromUtf8(c.draft));
        cardState().petSendPhase.set(c.sending ? SessionSendPhase::sending() : SessionSendPhase::idle());
        pet().petExpanded.set(true);
        pet().petCompletionsExpanded.set(true);
        settle();
        ASSERT_TRUE(monitor.isInstalled()) << c.name;
        monitor.clickElsewhere();
        settle();
        EXPECT_FALSE(pet().petExpanded.get()) << c.name;
        EXPECT_FALSE(pet().petCompletionsExpanded.get()) << c.name;
        EXPECT_EQ(cardState().petComposeTarget->has_value(), c.composerStaysOpen) << c.name;
        EXPECT_EQ(monitor.isInstalled(), c.composerStaysOpen) << c.name;
        // Two of the rows leave the composer open on s1. Without closing it, the next row would
        // set the same session again, which the presenter does not treat as a new target.
        cardState().petSendPhase.set(SessionSendPhase::idle());
        pet().composer.closePetComposer();
        settle();
    }
}

TEST_F(SessionPetPresenterTest, TheWatchIsInstalledExactlyWhileAnOverlayIsOpen) {
    bindAndSettle();
    EXPECT_EQ(monitor.installs, 0);
    pet().petExpanded.set(true);
    settle();
    EXPECT_TRUE(monitor.isInstalled());
    // One overlay opens and the other closes before the queue runs, so the watch must survive the
    // handover between them.
    pet().petCompletionsExpanded.set(true);
    pet().petExpanded.set(false);
    settle();
    EXPECT_TRUE(monitor.isInstalled());
    pet().petCompletionsExpanded.set(false);
    settle();
    EXPECT_FALSE(monitor.isInstalled());
    // Compares totals rather than expecting one install, so removing and installing again in
    // between is allowed as long as nothing is left installed.
    EXPECT_EQ(monitor.installs, monitor.removals);
}

TEST_F(SessionPetPresenterTest, PollsTwentySecondsAfterEachLoadEnds) {
    bindAndSettle();
    ASSERT_EQ(callsOf("session-pet-live"), 1);
    // Three times the interval passes with the first load unanswered. The wait starts only when a
    // load ends, so calls can't pile up behind a slow helper.
    clock.advance(60);
    EXPECT_EQ(callsOf("session-pet-live"), 1) << "never while a load runs";
    answer("session-pet-live", messageReply({{"sessions", QJsonArray()}}));
    // Stops just short of the 20 seconds; the next 0.1 reaches them and sends the second call.
    clock.advance(19.9);
    EXPECT_EQ(callsOf("session-pet-live"), 1);
    clock.advance(0.1);
    EXPECT_EQ(callsOf("session-pet-live"), 2);
    // A failed load ends the load like a good reply does, so one error does not stop the polling.
    answer("session-pet-live", HelperClientError::commandFailed(QStringLiteral("timed out")));
    clock.advance(20);
    EXPECT_EQ(callsOf("session-pet-live"), 3);
}

TEST_F(SessionPetPresenterTest, WithThePetOffEachLoadEndsAtOnceAndTheLoopGoesOn) {
    // Switched off before the presenter exists, so binding has no reason to create a panel and the
    // pointer stays null.
    pet().petEnabled.set(false);
    bindAndSettle();
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(clock.pendingTimers(), 1);
    // Long enough for five waits of 20 seconds. Each round finishes without calling the helper and
    // sets one new timer, so the count stays at 1 instead of growing.
    clock.advance(100);
    EXPECT_EQ(callsOf("session-pet-live"), 0);
    EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST_F(SessionPetPresenterTest, AGoneModelStopsTheLoadsButNotTheLoop) {
    bindAndSettle();
    destroyModel();
    clock.advance(45);
    EXPECT_EQ(callsOf("session-pet-live"), 1);
    EXPECT_EQ(clock.pendingTimers(), 1);
    // The callback was stored at binding and needs no model, so the section is still shown after
    // the model is gone.
    presenter().openInControl(messageRow("s1"));
    EXPECT_EQ(shownSections.size(), 1);
}

TEST_F(SessionPetPresenterTest, OpeningASessionFocusesItAndOpensTheSessionsSection) {
    bindAndSettle();
    presenter().openInControl(messageRow("s1"));
    // messageRow("s1") yields the id with its provider in front, and both model fields must
    // receive that full form.
    EXPECT_EQ(pet().petFocusID.get(), QStringLiteral("claude:s1"));
    EXPECT_EQ(model().core().activityOpenSessionID.get(), QStringLiteral("claude:s1"));
    EXPECT_EQ(shownSections, (QList<std::optional<ActivitySection>>{ActivitySection::sessions}));
}

TEST_F(SessionPetPresenterTest, WithoutAShowActivityCallbackOpeningOnlyUpdatesTheModel) {
    // An empty std::function throws when called, so the presenter has to test it before use.
    presenter().bindIfNeeded(model(), {});
    settle();
    presenter().openInControl(messageRow("s1"));
    EXPECT_EQ(model().core().activityOpenSessionID.get(), QStringLiteral("claude:s1"));
}

TEST_F(SessionPetPresenterTest, FirstPlacementRestsBottomRightAndKeepsItsCornerAsTheListOpensAndCloses) {
    bind();
    // The panel exists only after bind(), so the fitting height is set here and used by the passes
    // still in the queue. 500 plays the open list and 200 the closed one.
    panel->fitting = [this](double) { return pet().petExpanded.get() ? 500.0 : 200.0; };
    settle();
    // The first placement is 280 in from the right and 28 above the bottom; the panel is wider
    // than 280, so clamping pulls it left while the resting corner stays.
    EXPECT_EQ(presenter().restingAnchor(), QPointF(1640, 68));
    EXPECT_EQ(panel->frame(), QRectF(1920 - 392, 68, 392, 200));
    pet().petExpanded.set(true);
    settle();
    // y is the bottom edge, so the extra 300 points grow upwards: 68 + 500 = 568 stays below the
    // screen's top at 1080 and nothing has to move.
    EXPECT_EQ(panel->frame(), QRectF(1528, 68, 392, 500));
    pet().petExpanded.set(false);
    settle();
    EXPECT_EQ(panel->frame(), QRectF(1528, 68, 392, 200));
}

TEST_F(SessionPetPresenterTest, NearTheTopTheListPushesThePanelDownAndClosingReturnsItToItsCorner) {
    bind();
    panel->fitting = [this](double) { return pet().petExpanded.get() ? 500.0 : 200.0; };
    settle();
    panel->dragTo(QPointF(100, 850));
    EXPECT_EQ(presenter().restingAnchor(), QPointF(100, 850));
    pet().petExpanded.set(true);
    settle();
    // 850 + 500 = 1350 would pass the top at 1080, so the panel is pushed down to 580. The resting
    // anchor must not follow, or closing the list would leave the panel there.
    EXPECT_EQ(panel->frame(), QRectF(100, 1080 - 500, 392, 500));
    pet().petExpanded.set(false);
    settle();
    EXPECT_EQ(panel->frame(), QRectF(100, 850, 392, 200));
    EXPECT_EQ(presenter().restingAnchor(), QPointF(100, 850));
}

TEST_F(SessionPetPresenterTest, AStoredFrameIsKeptAndASizeFromElsewhereIsReanchored) {
    storedFrame = QRectF(300, 400, 260, 240);
    bindAndSettle();
    EXPECT_EQ(presenter().restingAnchor(), QPointF(300, 400));
    // With a height of 200 this corner puts the top edge exactly at 1080, so any taller panel has
    // to move down.
    panel->dragTo(QPointF(100, 880));
    pet().petExpanded.set(true);
    panel->fitting = [](double) { return 500.0; };
    settle();
    ASSERT_EQ(panel->frame(), QRectF(100, 580, 392, 500));
    // The new position comes from the resting corner and not from the current frame: 1080 - 300 =
    // 780, then 1080 - 200 = 880, which is the corner itself. Repeating the last size moves
    // nothing.
    panel->resizeFromOutside(QSizeF(392, 300));
    EXPECT_EQ(panel->frame(), QRectF(100, 780, 392, 300));
    panel->resizeFromOutside(QSizeF(392, 200));
    EXPECT_EQ(panel->frame(), QRectF(100, 880, 392, 200));
    panel->resizeFromOutside(QSizeF(392, 200));
    EXPECT_EQ(panel->frame(), QRectF(100, 880, 392, 200));
}

TEST_F(SessionPetPresenterTest, SwitchingThePetOffHidesItAndClosesTheListAndOnShowsItAtItsCorner) {
    bindAndSettle();
    panel->dragTo(QPointF(500, 300));
    pet().petExpanded.set(true);
    settle();
    // The list and the watch must go with the panel, otherwise an invisible pet would still react
    // to clicks elsewhere.
    pet().petEnabled.set(false);
    settle();
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(pet().petExpanded.get());
    EXPECT_FALSE(monitor.isInstalled());
    pet().petEnabled.set(true);
    settle();
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(corner(), QPointF(500, 300));
}

struct PresenterSizeCase {
    PetSizePreset preset;
    QSizeF smallest;
};

TEST_F(SessionPetPresenterTest, TheFrameHasTheRootWidthAndTheScaledHeightFloor) {
    // The small and large rows are the medium 392 by 120 times 0.75 and 1.25.
    const PresenterSizeCase cases[] = {
        {PetSizePreset::small, QSizeF(294, 90)},
        {PetSizePreset::medium, QSizeF(392, 120)},
        {PetSizePreset::large, QSizeF(490, 150)},
    };
    bind();
    // Lower than every floor in the table, so the height must come out as the floor itself.
    panel->fitting = [](double) { return 10.0; };
    for (const PresenterSizeCase& c : cases) {
        pet().appearance.setPetSizePreset(c.preset);
        settle();
        EXPECT_GE(panel->frame().width(), c.smallest.width()) << int(c.preset);
        EXPECT_EQ(panel->frame().height(), c.smallest.height()) << int(c.preset);
        // The width is the larger of the floor and the sprite's viewport plus 36 points of room,
        // scaled by the pet's size; the floor alone is no exact answer when the sprite is wide.
        EXPECT_EQ(panel->frame().width(),
                  std::max(c.smallest.width(), panel->lastViewport.width() + pet().petSize->length(36)));
    }
}

}  // namespace
