// The pet's session list, rows and finished list as widgets (offscreen) on a model with a manual
// clock: what they show, and what a click on a row, its buttons, its menu and the restore button
// does to the model and the two ways of opening a session.
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "app/pet/pet_model_support.h"
#include "design/buttons/kiv_menu.h"
#include "design/look/kiv_type.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rows/pet_finished_list.h"
#include "pet/views/rows/pet_session_list.h"
#include "pet/views/rows/pet_ticker_line.h"
#include "support-app/event_loop.h"

namespace {

using pet_model_support::jobRow;
using pet_model_support::row;
using pet_model_support::utc;

// Works on its own copy, so the caller's session keeps its stamp and the call can wrap row(...) in
// one expression.
ClaudeSession listsUpdated(ClaudeSession session, const char* updatedAt) {
    session.updatedAt = QString::fromUtf8(updatedAt);
    return session;
}

// findChildren walks the whole widget tree, so headings, rows and the restore button land in one
// flat list. Tests therefore ask whether a text is contained, not where it stands.
QStringList listsTexts(const QWidget& widget) {
    QStringList texts;
    for (const PetTextLine* line : widget.findChildren<PetTextLine*>()) texts << line->text();
    return texts;
}

// Keeps the order of actionButtons(), so comparing the result with a QStringList pins the order of
// the buttons as well as their number.
QStringList listsButtonHelps(const PetRowView& row) {
    QStringList helps;
    for (const PetSymbolButton* button : row.actionButtons()) helps << button->toolTip();
    return helps;
}

// Every action of the menu counts, so a separator would show up here as an extra item.
QStringList listsMenuItems(PetRowView& row) {
    QStringList items;
    // The menu owns its actions: it must outlive the loop, not just the expression that lists them.
    const std::unique_ptr<QMenu> menu = row.contextMenu();
    for (const QAction* action : menu->actions()) items << action->text();
    return items;
}

// Finds a button by its symbol and gives null when the row has none, which is how tests check that
// an action is not offered.
PetSymbolButton* listsButton(const PetRowView& row, const QString& symbol) {
    for (PetSymbolButton* button : row.actionButtons())
        if (button->symbol() == symbol) return button;
    return nullptr;
}

// Lists built in one test share one hover object and two logs of opened session ids. GoogleTest
// makes a new fixture for each test, so the logs start empty.
class PetListsTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    // The first action opens in Control, the second in the platform. Both only log the id, so a
    // click is judged by which log grew. The lambdas hold this, so a list must not outlive the
    // fixture; as locals of the test body the lists go first.
    PetViewActions actions() {
        return {[this](const ClaudeSession& session) { openedInControl << session.id; },
                [this](const ClaudeSession& session) { openedInPlatform << session.id; }};
    }
    // The server lets the pet write to sessions.
    void allowMessages() {
        // Replaces the whole status: apart from this flag, every field goes back to its default.
        ServerStatus status;
        status.threadAttachEnabled = true;
        model().core().status.set(status);
    }

    // Built without a PetState, unlike panelHover further down. Rows follow it by id, so one call
    // to entered() reaches the lists that were built on it.
    PetRowHover hover;
    QStringList openedInControl;
    QStringList openedInPlatform;
};

TEST_F(PetListsTest, SectionsHeadRowsWithDividersAndTheRestoreButtonCountsDroppedSessions) {
    pet().petSessions.set({row("r", "running"), row("w", "waiting"), row("e", "error")});
    // Neither id belongs to a session set above, and both still count: the button's number comes
    // from the dismissals, not from rows that are hidden.
    pet().petDismissals.set(PetDismissals({{"claude:x", "1"}, {"claude:y", "2"}}));
    PetSessionListView list(model(), hover, actions());
    const QStringList texts = listsTexts(list);
    EXPECT_TRUE(texts.contains("RUNNING 1"));
    // The error session is counted here with the waiting one, which makes 2. An error has no
    // section of its own.
    EXPECT_TRUE(texts.contains("WAITING ON YOU 2"));
    // filter matches parts of a text, so this catches an idle heading whatever count follows it.
    EXPECT_FALSE(texts.filter("IDLE").size());
    EXPECT_TRUE(texts.contains("Show 2 dropped"));
    // rows() runs across the sections in display order: the running row first, then the two of the
    // waiting section. The assertion guards the indexes below.
    ASSERT_EQ(list.rows().size(), 3);
    EXPECT_EQ(list.rows()[0]->content().id, "claude:r");
    EXPECT_EQ(list.rows()[2]->content().id, "claude:e");
    // One between the two waiting rows, one above the restore button.
    EXPECT_EQ(list.findChildren<PetDivider*>().size(), 2);
    ASSERT_TRUE(list.restoreButton());
    EXPECT_EQ(list.restoreButton()->toolTip(), "Put dropped sessions back in the list. Nothing was ever stopped.");
    EXPECT_FALSE(list.scrolls());
}

TEST_F(PetListsTest, WithOnlyDroppedSessionsTheCardHoldsTheRestoreButtonWhichBringsThemBack) {
    pet().petDismissals.set(PetDismissals({{"claude:x", "1"}, {"claude:y", "2"}}));
    PetSessionListView list(model(), hover, actions());
    EXPECT_TRUE(list.rows().isEmpty());
    // The divider above the button is there even with no rows over it.
    EXPECT_EQ(list.findChildren<PetDivider*>().size(), 1);
    ASSERT_TRUE(list.restoreButton());
    list.restoreButton()->click();
    // One click empties the whole map, so both sessions come back together.
    EXPECT_TRUE(pet().petDismissals->isEmpty());

    pet().petSessions.set({row("r", "running")});
    // Built after the change, so it shows what a list makes of the new state: no dismissals, hence
    // no button and no divider.
    const PetSessionListView fresh(model(), hover, actions());
    EXPECT_FALSE(fresh.restoreButton());
    EXPECT_TRUE(fresh.findChildren<PetDivider*>().isEmpty());
}

TEST_F(PetListsTest, RestoringBringsADroppedSessionBackIntoItsSectionAndTheButtonGoes) {
    // Here the session arrives as a helper reply instead of being set directly, so loading,
    // dropping and restoring are run through in turn. Provider and id join into the row id
    // "claude:w" checked below.
    const QJsonObject waiting{{"id", "w"}, {"provider", "claude"}, {"state", "waiting"}, {"name", "Asks"},
                              {"workspace", "kiv"}, {"updatedAt", "2025-03-14T09:00:00Z"}};
    const HelperResult reply =
        ScriptedHelperRunner::success(*JSONValue::fromJson(QJsonObject{{"sessions", QJsonArray{waiting}}}).objectValue());
    // The load has to be started before its reply is given: answer() hands the reply to the
    // request known as "session-pet-live".
    pet().poll.loadPetSessions();
    answer("session-pet-live", reply);
    // first() below needs a list that is not empty, so the test stops here if the reply was not
    // taken in.
    ASSERT_EQ(pet().petSessions->size(), 1);
    pet().dismissals.dismissPetSession(pet().petSessions->first());
    PetSessionListView dropped(model(), hover, actions());
    EXPECT_TRUE(dropped.rows().isEmpty());
    ASSERT_TRUE(dropped.restoreButton());
    dropped.restoreButton()->click();
    // No second helper reply is given between the click and this list, so the row returns from
    // what the model already holds.
    const PetSessionListView restored(model(), hover, actions());
    ASSERT_EQ(restored.rows().size(), 1);
    EXPECT_EQ(restored.rows()[0]->content().id, "claude:w");
    EXPECT_TRUE(listsTexts(restored).contains("WAITING ON YOU 1"));
    EXPECT_FALSE(restored.restoreButton());
}

TEST_F(PetListsTest, AtTheSmallSizeLengthsShrinkButNoTypeFallsBelowEight) {
    PetSize smallPet;
    smallPet.preset = PetSizePreset::small;
    pet().petSessions.set({row("r", "running")});
    const PetSessionListView medium(model(), hover, actions());
    // The action layer's parent is the slot at the end of the row. Neither list is shown or
    // resized, so its width is the one set while building: 74 at the default size, 56 at the small
    // one.
    EXPECT_EQ(medium.rows()[0]->actionLayer()->parentWidget()->width(), 74);
    pet().petSize.set(smallPet);
    const PetSessionListView shrunk(model(), hover, actions());
    EXPECT_EQ(shrunk.rows()[0]->actionLayer()->parentWidget()->width(), 56);
    const QList<PetTextLine*> lines = shrunk.findChildren<PetTextLine*>();
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(lines.isEmpty());
    // The limit goes through KivType as well, so it is compared in the same unit as the fonts of
    // the lines.
    const double eight = KivType::body(8).pointSizeF();
    for (const PetTextLine* line : lines)
        EXPECT_GE(line->textFont().pointSizeF(), eight) << line->text().toStdString();
}

TEST_F(PetListsTest, AFourthSessionMovesTheRowsIntoAScrollBoxOfFixedHeight) {
    // The limit counts rows across all states: two running and one waiting still fit, and the
    // stale one added later is the fourth.
    QList<ClaudeSession> sessions{row("a", "running"), row("b", "running"), row("c", "waiting")};
    pet().petSessions.set(sessions);
    const PetSessionListView three(model(), hover, actions());
    EXPECT_FALSE(three.scrolls());
    EXPECT_FALSE(three.findChild<QScrollArea*>());
    sessions << row("d", "stale");
    pet().petSessions.set(sessions);
    const PetSessionListView four(model(), hover, actions());
    EXPECT_TRUE(four.scrolls());
    ASSERT_TRUE(four.findChild<QScrollArea*>());
    // The list is never shown here, so the height of 240 is fixed while building and does not come
    // from a layout pass.
    EXPECT_EQ(four.findChild<QScrollArea*>()->height(), 240);
}

TEST_F(PetListsTest, RowButtonsShowOnlyWhileHoveredAndRunTheirActions) {
    // Set before the list is built, so the rows are made with messaging already allowed.
    allowMessages();
    const ClaudeSession waiting = listsUpdated(row("w", "waiting"), "2025-03-14T09:00:00Z");
    const ClaudeSession running = listsUpdated(row("r", "running"), "2025-03-14T09:00:00Z");
    pet().petSessions.set({running, waiting});
    PetSessionListView list(model(), hover, actions());
    // The rows need real geometry, because QTest::mouseClick without a position presses the middle
    // of the widget. Hence the size, the show and the pass through the event loop.
    list.resize(392, list.sizeHint().height());
    list.show();
    processPendingEvents();
    PetRowView& runningRow = *list.rows()[0];
    PetRowView& waitingRow = *list.rows()[1];

    EXPECT_EQ(listsButtonHelps(runningRow),
              (QStringList{"Open in platform", "Open the session view in Kiv Control", "Message this session"}));
    // Only the waiting row can be dropped; the running one ends at the message button.
    EXPECT_EQ(listsButtonHelps(waitingRow),
              (QStringList{"Open in platform", "Open the session view in Kiv Control", "Message this session",
                           "Drop from the pet list. The session keeps running."}));
    EXPECT_EQ(listsMenuItems(waitingRow), (QStringList{"Open in platform", "Open the session view",
                                                        "Message this session", "Drop from the list"}));
    // The menu lives only until the end of this statement, so the cast pointer is compared with
    // null and not kept.
    EXPECT_NE(dynamic_cast<KivMenu*>(waitingRow.contextMenu().get()), nullptr) << "the design's menu";
    // While the row is not hovered its buttons let the mouse through, so an unseen button cannot
    // take a click meant for the row.
    EXPECT_TRUE(waitingRow.actionLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Hover is set by id, without moving a pointer. Only one row holds it, so the other row's
    // buttons stay closed to the mouse.
    hover.entered(waitingRow.content().id);
    EXPECT_TRUE(waitingRow.hovered());
    EXPECT_FALSE(runningRow.hovered());
    EXPECT_FALSE(waitingRow.actionLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(runningRow.actionLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The clicked row is not the hovered one: a click on the text works without hover. It jumps to
    // the platform and also makes the session the pet's focus.
    QTest::mouseClick(runningRow.textArea(), Qt::LeftButton);
    EXPECT_EQ(openedInPlatform, QStringList{"claude:r"});
    EXPECT_EQ(pet().petFocusID.get(), QString("claude:r"));

    listsButton(waitingRow, "text.alignleft")->click();
    EXPECT_EQ(openedInControl, QStringList{"claude:w"});

    listsButton(waitingRow, "paperplane")->click();
    // The message button uses neither of the two actions but puts the session into the model as
    // compose target. The assertion protects the access on the next line.
    ASSERT_TRUE(model().petMessageCard().petComposeTarget.get());
    EXPECT_EQ(model().petMessageCard().petComposeTarget.get()->id, "claude:w");

    listsButton(waitingRow, "xmark")->click();
    // Dropping leaves a stamp under the row's id in petDismissals, the same map that the restore
    // button counts and empties.
    EXPECT_TRUE(pet().petDismissals->stamps().contains("claude:w"));
}

TEST_F(PetListsTest, HoveringSwapsTheSlotWithinItsFadeAndAtOnceWithReducedMotion) {
    // Works only for a layer that carries a QGraphicsOpacityEffect, since static_cast does not
    // check the type. That holds for the action and the info layer.
    const auto opacity = [](const QWidget* layer) {
        return static_cast<QGraphicsOpacityEffect*>(layer->graphicsEffect())->opacity();
    };
    pet().petSessions.set({row("r", "running"), row("w", "waiting")});
    PetSessionListView animated(model(), hover, actions());
    animated.resize(392, animated.sizeHint().height());
    animated.show();
    // grab() paints the whole list into a pixmap, so the painting with its opacity effects really
    // runs, here before the fade and again after it.
    EXPECT_FALSE(animated.grab().isNull());
    // From here on this name hides the row() helper, so sessions have to be made above this line.
    PetRowView& row = *animated.rows()[0];
    hover.entered(row.content().id);
    // Still 0 right after entering: the event loop has not run since, so the fade has not moved.
    EXPECT_DOUBLE_EQ(opacity(row.actionLayer()), 0);
    // qWait keeps the event loop running, which drives the fade. The extra 120 ms let it reach its
    // end values before they are compared.
    QTest::qWait(PetRowView::hoverSwapMilliseconds + 120);
    EXPECT_DOUBLE_EQ(opacity(row.actionLayer()), 1);
    EXPECT_DOUBLE_EQ(opacity(row.infoLayer()), 0);
    EXPECT_FALSE(animated.grab().isNull());

    pet().appearance.setPetMotion(PetMotion::still);
    PetSessionListView still(model(), hover, actions());
    PetRowView& stillRow = *still.rows()[1];
    EXPECT_DOUBLE_EQ(opacity(stillRow.actionLayer()), 0);
    // The hover moves from the first row to the second. With motion off the end values hold at
    // once, so there is no wait before the checks.
    hover.entered(stillRow.content().id);
    EXPECT_DOUBLE_EQ(opacity(stillRow.actionLayer()), 1);
    EXPECT_DOUBLE_EQ(opacity(stillRow.infoLayer()), 0);
    // A fresh list built while a row is hovered shows that row's buttons from the start.
    const PetSessionListView rebuilt(model(), hover, actions());
    EXPECT_TRUE(rebuilt.rows()[1]->hovered());
    EXPECT_DOUBLE_EQ(opacity(rebuilt.rows()[1]->actionLayer()), 1);
}

TEST_F(PetListsTest, ALongHeadlineScrollsOnlyWhileItsRowIsHoveredAndMotionIsAllowed) {
    ClaudeSession wordy = row("long", "running");
    wordy.name = QStringLiteral("A headline far too long for the narrow row of the pet's session list to hold");
    pet().petSessions.set({wordy, row("short", "running")});
    PetSessionListView list(model(), hover, actions());
    // Whether a headline is too long depends on its width, so the list is given its size and laid
    // out before the first check.
    list.resize(392, list.sizeHint().height());
    list.show();
    processPendingEvents();
    TickerLine* headline = list.rows()[0]->headline();
    EXPECT_FALSE(headline->isScrolling());
    hover.entered("claude:long");
    EXPECT_TRUE(headline->isScrolling());
    EXPECT_FALSE(list.rows()[1]->headline()->isScrolling());
    // Nothing tells the first row that the pointer left; entering another row is enough to stop
    // its headline.
    hover.entered("claude:short");
    EXPECT_FALSE(headline->isScrolling());

    pet().appearance.setPetMotion(PetMotion::still);
    // The long row is hovered before the list is built, so the still headline below is due to the
    // motion setting and not to a missing hover.
    hover.entered("claude:long");
    PetSessionListView still(model(), hover, actions());
    still.resize(392, still.sizeHint().height());
    still.show();
    processPendingEvents();
    EXPECT_FALSE(still.rows()[0]->headline()->isScrolling());
}

TEST_F(PetListsTest, TheHoveredRowIsForgottenOnceThePointerHasLeftThePet) {
    // Given the pet's state, this hover object also follows petHoverRevealed, which the fixture's
    // own one is not given.
    PetRowHover panelHover(&pet());
    pet().petSessions.set({row("r", "running")});
    const PetSessionListView list(model(), panelHover, actions());
    // Raised first, so that setting it to false below is a real change.
    pet().petHoverRevealed.set(true);
    panelHover.entered("claude:r");
    EXPECT_TRUE(list.rows()[0]->hovered());
    pet().petHoverRevealed.set(false);
    EXPECT_EQ(panelHover.hoveredRowID(), std::nullopt);
    EXPECT_FALSE(list.rows()[0]->hovered());
}

TEST_F(PetListsTest, AScheduledJobRowOpensTheSessionViewAndOffersNoJump) {
    pet().petSessions.set({jobRow("j", "running", "Nightly")});
    PetSessionListView list(model(), hover, actions());
    ASSERT_EQ(list.rows().size(), 1);
    PetRowView& job = *list.rows()[0];
    EXPECT_FALSE(listsButton(job, "arrow.up.forward.app"));
    EXPECT_FALSE(listsMenuItems(job).contains("Open in platform"));
    // click() needs no position, so the list does not have to be shown. With no jump on offer, the
    // click goes to the session view.
    job.textArea()->click();
    EXPECT_EQ(openedInControl, QStringList{"claude:j"});
    EXPECT_TRUE(openedInPlatform.isEmpty());
}

TEST_F(PetListsTest, WithoutTheJumpEveryClickOpensTheSessionView) {
    pet().petSessions.set({row("r", "running")});
    // The second action is left empty. That alone takes the jump button away and sends the text
    // click to Control; with both actions a running row opens in the platform.
    PetSessionListView list(model(), hover, {[this](const ClaudeSession& s) { openedInControl << s.id; }, {}});
    PetRowView& running = *list.rows()[0];
    EXPECT_FALSE(listsButton(running, "arrow.up.forward.app"));
    running.textArea()->click();
    EXPECT_EQ(openedInControl, QStringList{"claude:r"});
}

TEST_F(PetListsTest, TheFinishedListShowsAJobEntryWithItsRunsAndOpensEntriesInTheSessionView) {
    const PetCompletion finished = pet_model_support::finishedEntry("t1", "Port the parser");
    PetCompletion job;
    job.id = QStringLiteral("claude:job:Backup");
    job.sessionId = QStringLiteral("job:Backup");
    job.provider = QStringLiteral("claude");
    job.name = QStringLiteral("Backup");
    job.jobLabel = QStringLiteral("Backup");
    job.workspace = QStringLiteral("Scheduled job");
    job.finishedAt = utc(2025, 3, 14, 9, 0);
    job.runsToday = 2;
    // The day key is taken from the test's clock, so the two runs fall on the day the list regards
    // as today.
    job.runsDay = PetCompletion::dayKey(clock.now());
    pet().petCompletions.set({finished, job});
    // Starts expanded, so the last check can see it fold once the final entry is cleared.
    pet().petCompletionsExpanded.set(true);

    // Besides logging, this action calls the pet's own openPetSessionInControl, so the click's
    // effect on the entry's seen flag can be checked below.
    PetFinishedListView list(model(), hover, {[this](const ClaudeSession& session) {
                                                  openedInControl << session.id;
                                                  pet().openPetSessionInControl(session);
                                              },
                                              [this](const ClaudeSession& session) {
                                                  openedInPlatform << session.id;
                                              }});
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_FALSE(list.scrolls());
    EXPECT_EQ(list.findChildren<PetDivider*>().size(), 1);
    const QStringList texts = listsTexts(list);
    EXPECT_TRUE(texts.contains("2 runs today"));
    EXPECT_TRUE(texts.contains("scheduled job"));
    EXPECT_EQ(list.rows()[0]->headline()->accessibleName(), "Port the parser");
    EXPECT_TRUE(texts.contains("10m"));

    PetRowView& jobRowView = *list.rows()[1];
    // A job entry has no jump button, while the session entry above it has one, which is clicked
    // further down.
    EXPECT_EQ(listsButtonHelps(jobRowView),
              (QStringList{"Open the session view in Kiv Control", "Clear this finished entry"}));
    EXPECT_EQ(listsMenuItems(jobRowView), (QStringList{"Open the session view", "Clear this entry"}));
    jobRowView.textArea()->click();
    EXPECT_EQ(openedInControl, QStringList{"claude:job:Backup"});
    EXPECT_TRUE(pet().petCompletions->at(1).seen);
    EXPECT_FALSE(pet().petCompletions->at(0).seen);

    listsButton(*list.rows()[0], "arrow.up.forward.app")->click();
    // The id shows that the session handed over was rebuilt from the entry with its provider and
    // its own id.
    EXPECT_EQ(openedInPlatform, QStringList{"codex:t1"});

    listsButton(*list.rows()[0], "xmark")->click();
    // jobRowView is used after the other entry has been cleared, so clearing one entry must leave
    // the rows of this list alive.
    listsButton(jobRowView, "xmark")->click();
    EXPECT_TRUE(pet().petCompletions->isEmpty());
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
}

TEST_F(PetListsTest, AnEntryNoSessionCanBeRebuiltFromIgnoresClicksButCanBeCleared) {
    PetCompletion broken;
    // The id ends after the provider and sessionId stays empty, so there is nothing to rebuild a
    // session from.
    broken.id = QStringLiteral("claude:");
    broken.provider = QStringLiteral("claude");
    broken.finishedAt = utc(2025, 3, 14, 9, 20);
    pet().petCompletions.set({broken});
    PetFinishedListView list(model(), hover, actions());
    ASSERT_EQ(list.rows().size(), 1);
    list.rows()[0]->textArea()->click();
    // The jump button is still offered for such an entry; pressing it just calls neither action.
    listsButton(*list.rows()[0], "arrow.up.forward.app")->click();
    EXPECT_TRUE(openedInControl.isEmpty());
    EXPECT_TRUE(openedInPlatform.isEmpty());
    listsButton(*list.rows()[0], "xmark")->click();
    EXPECT_TRUE(pet().petCompletions->isEmpty());
}

}  // namespace
