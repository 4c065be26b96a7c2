// The pet's root view over a real model: the pieces it stacks as the model changes between
// builds, the close-all capsule, the sprite's click and double click, and the hover report.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "app/controller/pet/pet_message_fixture.h"
#include "design/buttons/kiv_menu.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet/panel/session_pet_root.h"
#include "pet/panel/session_pet_root_slots.h"
#include "pet/views/rows/pet_finished_list.h"
#include "pet/views/rows/pet_ledger_slot.h"
#include "pet/views/rows/pet_session_list.h"
#include "pet/views/rows/pet_close_all_button.h"
#include "pet/views/text/pet_floating_text.h"
#include "pet/views/motion/pet_reveal.h"
#include "pet_presenter_fakes.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/window_activation.h"

namespace {

// Setup for the root view tests. The presenter is created but never bound, so changes in the stack
// come from the root watching the model itself and not from panel passes.
class SessionPetRootTest : public PetMessageFixture {
protected:
    SessionPetRootTest() {
        screens.frames = {QRectF(0, 40, 1920, 1040)};
        presenter = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
            clock, monitor, screens, [](SessionPetPresenter& owner) {
                return std::make_unique<FakePetPanel>(owner, QRectF(0, 0, 260, 240));
            }});
    }

    // The viewport counts only in the call that builds the root; later calls return the same root
    // and ignore it. A test that needs the first build to see certain model values must set them
    // before calling.
    SessionPetRoot& root(QSizeF viewport = QSizeF(120, 96)) {
        if (!root_) {
            PetRootSlots pieces;
            // Plain widgets stand in for the real lists, and the counters tell whether a model
            // change built a list again or left it alone.
            pieces.sessionList = [this](SessionPetRoot&) {
                ++sessionListsBuilt;
                return new QWidget();
            };
            pieces.finishedList = [this](SessionPetRoot&) {
                ++finishedListsBuilt;
                return new QWidget();
            };
            // Records the id instead of opening anything. It captures the fixture and not the
            // root, so it still works after a root is destroyed.
            pieces.openInPlatform = [this](const ClaudeSession& session) { jumped << session.id; };
            root_ = std::make_unique<SessionPetRoot>(model(), *presenter, 1.0, viewport, PetRootServices{clock, clock},
                                                     pieces);
            root_->show();
        }
        return *root_;
    }

    static PetCompletion rootFinished(const QString& id) {
        PetCompletion entry;
        entry.id = id;
        // Takes everything after the first colon: "claude:a1" gives "a1".
        entry.sessionId = id.section(QLatin1Char(':'), 1);
        entry.provider = QStringLiteral("claude");
        entry.finishedAt = QDateTime(QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc());
        return entry;
    }

    FakeOutsideClickMonitor monitor;
    FakePetScreens screens;
    std::unique_ptr<SessionPetPresenter> presenter;
    // Declared after the presenter it refers to, so it is destroyed before it.
    std::unique_ptr<SessionPetRoot> root_;
    int sessionListsBuilt = 0;
    int finishedListsBuilt = 0;
    QStringList jumped;
};

TEST_F(SessionPetRootTest, StackFollowsTheModelBetweenBuildsAndRevealsOnlyListsAndCards) {
    using Item = PetRootItem;
    // With an empty model only these two remain, so they are the base of every longer stack.
    EXPECT_EQ(root().shownItems(), (QList<Item>{Item::sprite, Item::ledger}));

    pet().petCompletions.set({rootFinished(QStringLiteral("claude:a1")), rootFinished(QStringLiteral("claude:b2"))});
    pet().petCompletionsExpanded.set(true);
    pet().notices.setPetNotice(QStringLiteral("<b>Sent.</b>"));
    // No event processing is needed between the setters and this check: the root updates its stack
    // within the set calls. The list runs from the top of the stack to the bottom.
    EXPECT_EQ(root().shownItems(),
              (QList<Item>{Item::finishedList, Item::closeAll, Item::notice, Item::sprite, Item::ledger}));
    EXPECT_EQ(finishedListsBuilt, 1);
    EXPECT_NE(dynamic_cast<PetReveal*>(root().itemWidget(Item::finishedList)), nullptr);
    // The notice is found directly as its text view, while the finished list is wrapped in a
    // PetReveal.
    auto* notice = dynamic_cast<PetFloatingText*>(root().itemWidget(Item::notice));
    ASSERT_NE(notice, nullptr);
    // Shown as written, never as markup.
    EXPECT_EQ(notice->text(), QStringLiteral("<b>Sent.</b>"));

    // Another change leaves the open list as it was built, and does not play its reveal again.
    auto* reveal = dynamic_cast<PetReveal*>(root().itemWidget(Item::finishedList));
    // Runs the real event loop until the fade has ended, for at most two seconds. Only from a
    // finished fade can the check below tell that the next change did not restart it.
    QTRY_COMPARE_WITH_TIMEOUT(reveal->progress(), 1.0, 2000);
    pet().petHoverRevealed.set(true);
    EXPECT_EQ(finishedListsBuilt, 1);
    EXPECT_EQ(reveal->progress(), 1.0);
    EXPECT_TRUE(root().showPills());
}

TEST_F(SessionPetRootTest, TheAppsPiecesFillTheListsAndTheLedgerSlot) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    pet().petCompletions.set({rootFinished(QStringLiteral("claude:a1"))});
    pet().petExpanded.set(true);
    pet().petCompletionsExpanded.set(true);
    SessionPetRoot built(model(), *presenter, 1.0, QSizeF(120, 96), PetRootServices{clock, clock},
                         sessionPetRootSlots(model(), *presenter, std::make_shared<PetRowHover>(&pet())));
    EXPECT_NE(built.itemWidget(PetRootItem::sessionList)->findChild<PetSessionListView*>(), nullptr);
    EXPECT_NE(built.itemWidget(PetRootItem::finishedList)->findChild<PetFinishedListView*>(), nullptr);
    EXPECT_NE(built.findChild<PetLedgerSlotView*>(), nullptr);
}

TEST_F(SessionPetRootTest, ListAlreadyOpenDoesNotFadeInAgainInTheNextRoot) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    pet().petExpanded.set(true);
    // Remembers which items were on show and is handed to both roots, since a root that is
    // replaced can't pass on that knowledge itself.
    const auto shown = std::make_shared<PetRootShownItems>();
    const auto build = [&] {
        auto built = std::make_unique<SessionPetRoot>(model(), *presenter, 1.0, QSizeF(120, 96),
                                                      PetRootServices{clock, clock, shown}, PetRootSlots{});
        built->show();
        return built;
    };
    std::unique_ptr<SessionPetRoot> first = build();
    // Read straight after the build, before the event loop can move the fade along.
    EXPECT_LT(dynamic_cast<PetReveal*>(first->itemWidget(PetRootItem::sessionList))->progress(), 1);
    // The old root goes before the new one is built, so the shared record is the only thing that
    // can tell the second root that the list was already open.
    first.reset();
    std::unique_ptr<SessionPetRoot> second = build();
    EXPECT_EQ(dynamic_cast<PetReveal*>(second->itemWidget(PetRootItem::sessionList))->progress(), 1);

    // Closed and opened again, it fades in again.
    pet().petExpanded.set(false);
    pet().petExpanded.set(true);
    // Closing has to take the list out of the shared record as well, or this reopening would start
    // at 1.
    EXPECT_LT(dynamic_cast<PetReveal*>(second->itemWidget(PetRootItem::sessionList))->progress(), 1);
}

TEST_F(SessionPetRootTest, CloseAllClearsTheFinishedListAndLeavesTheSessions) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    pet().petCompletions.set({rootFinished(QStringLiteral("claude:a1"))});
    pet().petCompletionsExpanded.set(true);
    auto* reveal = dynamic_cast<PetReveal*>(root().itemWidget(PetRootItem::closeAll));
    ASSERT_NE(reveal, nullptr);
    // The capsule sits inside its reveal, so the button is reached through content().
    auto* button = dynamic_cast<PetCloseAllButton*>(reveal->content());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Close all 1 finished sessions"));
    button->click();
    // Clearing the rows also resets the open flag; left on, it would open the list again by itself
    // with the next finished session. The running session must survive.
    EXPECT_TRUE(pet().petCompletions->isEmpty());
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
    EXPECT_EQ(pet().petSessions->size(), 1);
    EXPECT_FALSE(root().shownItems().contains(PetRootItem::closeAll));
}

TEST_F(SessionPetRootTest, APieceBuiltAgainForANewSubjectKeepsTheKeyboardFocus) {
    pet().petCompletions.set({rootFinished(QStringLiteral("claude:a1"))});
    pet().petCompletionsExpanded.set(true);
    // A widget has keyboard focus only while its window is active, so without this the hasFocus()
    // checks could not hold.
    EXPECT_TRUE(activateForTest(root()));
    auto* first = dynamic_cast<PetReveal*>(root().itemWidget(PetRootItem::closeAll));
    ASSERT_NE(first, nullptr);
    first->content()->setFocusPolicy(Qt::StrongFocus);
    first->content()->setFocus();
    ASSERT_TRUE(first->content()->hasFocus());

    // The capsule's text contains the count, so going from one row to two makes it a new subject
    // and it is built again. From here on first is only compared as an address and not used.
    pet().petCompletions.set({rootFinished(QStringLiteral("claude:a1")), rootFinished(QStringLiteral("claude:a2"))});
    processPendingEvents();
    auto* rebuilt = dynamic_cast<PetReveal*>(root().itemWidget(PetRootItem::closeAll));
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt, first) << "the capsule was built again for its new count";
    auto* button = dynamic_cast<PetCloseAllButton*>(rebuilt->content());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Close all 2 finished sessions"));
    // The focus was on the old capsule's content, so the root has to hand it to the matching
    // content of the new one.
    EXPECT_TRUE(button->hasFocus());
}

TEST_F(SessionPetRootTest, ClickJumpsToTheFocusedSessionOnlyAfterTheDoubleClickInterval) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    QWidget* sprite = root().spriteSlot();
    QTest::mouseClick(sprite, Qt::LeftButton, {}, sprite->rect().center());
    EXPECT_TRUE(jumped.isEmpty());
    // The interval is in milliseconds and the clock in seconds; the extra 0.01 steps just past the
    // end. At 400 ms the clock moves 0.41 seconds. Until then the click could still become a
    // double click.
    clock.advance(QApplication::doubleClickInterval() / 1000.0 + 0.01);
    EXPECT_EQ(jumped, QStringList{QStringLiteral("claude:s1")});
}

TEST_F(SessionPetRootTest, ClickStillJumpsWhenTheRootIsRebuiltWhileItWaits) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    QWidget* sprite = root().spriteSlot();
    QTest::mouseClick(sprite, Qt::LeftButton, {}, sprite->rect().center());
    // The waiting click must not depend on the root that received it, because the root can be
    // replaced at any time while the interval runs.
    root_.reset();
    clock.advance(QApplication::doubleClickInterval() / 1000.0 + 0.01);
    EXPECT_EQ(jumped, QStringList{QStringLiteral("claude:s1")});
}

TEST_F(SessionPetRootTest, DoubleClickOpensTheSessionListAndNeverJumps) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    QWidget* sprite = root().spriteSlot();
    QTest::mouseDClick(sprite, Qt::LeftButton, {}, sprite->rect().center());
    // Far longer than a usual double-click interval, so a single click still waiting would have
    // jumped by now.
    clock.advance(5);
    EXPECT_TRUE(jumped.isEmpty());
    EXPECT_TRUE(pet().petExpanded.get());
    EXPECT_EQ(root().shownItems().first(), PetRootItem::sessionList);
    EXPECT_EQ(sessionListsBuilt, 1);

    // The same list closes again through the toggle, and the model keeps it as the last open one.
    root().toggleSessionMenu();
    EXPECT_FALSE(pet().petExpanded.get());
    EXPECT_EQ(pet().petLastOpenList.get(), PetListTab::running);
}

TEST_F(SessionPetRootTest, RootIsAsWideAsTheFloorOrTheSpriteBoxWithItsRoom) {
    // 400 + 36 points of room at scale 1.0 makes 436. The sprite slot itself keeps the bare 400.
    EXPECT_EQ(root(QSizeF(400, 96)).width(), 436);
    EXPECT_EQ(root().spriteSlot()->size(), QSize(400, 96));
}

TEST_F(SessionPetRootTest, PointerOnThePetRevealsAfterTheModelsDelay) {
    pet().petSessions.set({messageRow(QStringLiteral("s1"))});
    // Sent straight to the root, so this part doesn't depend on where the real cursor is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&root(), &enter);
    EXPECT_FALSE(root().showPills());
    clock.advance(0.2);
    EXPECT_TRUE(pet().petHoverRevealed.get());
    EXPECT_TRUE(root().showPills());

    // A leave while the pointer still rests on the pet (a root swapped under it) changes nothing.
    QCursor::setPos(root().mapToGlobal(root().rect().center()));
    QEvent swapped(QEvent::Leave);
    QCoreApplication::sendEvent(&root(), &swapped);
    // The same half second that ends the reveal after a real leave below, so a wrongly started
    // countdown would show here.
    clock.advance(0.5);
    EXPECT_TRUE(pet().petHoverRevealed.get());

    // The pointer really leaves: the reveal ends after the model's delay.
    QCursor::setPos(root().mapToGlobal(QPoint(-50, -50)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&root(), &leave);
    clock.advance(0.5);
    EXPECT_FALSE(pet().petHoverRevealed.get());
}

TEST_F(SessionPetRootTest, TheSpriteMenuIsTheDesignsMenuOfTheMotionsAndHide) {
    QWidget* sprite = root().spriteSlot();
    // Emits the signal a right click would cause. The menu must open without blocking, or the
    // lines below would not run while it is up.
    emit sprite->customContextMenuRequested(sprite->rect().center());
    auto* menu = root().findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(qobject_cast<KivMenu*>(menu), nullptr) << "the design's menu, not the platform's";
    QStringList items;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text();
    // One entry for each motion and one for hiding; separators were left out of the count above.
    EXPECT_EQ(items.size(), PetMotions::allCases().size() + 1);
    menu->close();
}

}  // namespace
