// The message card in the real pet window, hosted by the root the presenter builds again on every
// keystroke: each character typed lands in the draft, in order, and the field keeps the keyboard.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "pet/panel/pet_panel.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet/panel/session_pet_root.h"
#include "pet/views/card/pet_message_card.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/window_activation.h"

namespace {

// Wires a real presenter, panel, root and card together through nested factories, with a clock the
// test moves by hand. The presenter calls the outer factory for its panel, the panel's factory
// makes a root for a scale and viewport, and the root's composer slot makes the card. Typing
// changes the draft in the model, which leads to a new root and a new card, so the test looks the
// card up afresh instead of keeping a pointer. bind() must run before panel or card() is used.
class MessageCardInPanelTest : public PetMessageFixture {
protected:
    void bind() {
        presenter_ = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
            clock, monitor, screens, [this](SessionPetPresenter& owner) {
                // Created once for the panel and captured by the root factory, so successive roots
                // share the same record.
                auto shown = std::make_shared<PetRootShownItems>();
                PetRootSlots pieces;
                pieces.composerCard = [&owner](SessionPetRoot& root, const ClaudeSession&) -> QWidget* {
                    auto* card = new PetMessageCard(root.model(), [&owner](const ClaudeSession& session) {
                        owner.openInControl(session);
                    });
                    // Focus is reported to the root that hosts this card, not to an earlier one.
                    card->setFocusReport([&root](bool focused) { root.setComposerFocused(focused); });
                    return card;
                };
                // The slots and the shared record are captured by value because both locals end
                // when this factory returns, while roots are still built later.
                auto created = std::make_unique<PetPanel>(
                    owner, preferences, [this, &owner, shown, pieces](double scale, QSizeF viewport) {
                        ++rootsBuilt;
                        return new SessionPetRoot(model(), owner, scale, viewport, PetRootServices{clock, clock, shown},
                                                  pieces);
                    });
                // A plain pointer for the test's use; ownership goes to the presenter with the
                // return.
                panel = created.get();
                return created;
            }});
        presenter_->bindIfNeeded(model(), {});
        settle();
    }
    void settle() {
        // Handling one event can post others, so a single pass might stop halfway through a
        // rebuild.
        for (int round = 0; round < 5; ++round) processPendingEvents();
    }
    PetMessageCard* card() const {
        for (PetMessageCard* candidate : panel->findChildren<PetMessageCard*>())
            if (candidate->isVisible()) return candidate;
        return nullptr;
    }

    FakeOutsideClickMonitor monitor;
    QtPetScreens screens;
    PetPanel* panel = nullptr;
    int rootsBuilt = 0;
    // Declared last and so destroyed first, before the monitor and screens it was given.
    std::unique_ptr<SessionPetPresenter> presenter_;
};

}  // namespace

TEST_F(MessageCardInPanelTest, EveryKeystrokeLandsWhileThePresenterRebuildsTheRoot) {
    bind();
    openOn(messageRow(QStringLiteral("s1")));
    settle();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(activateForTest(*panel));
    // The card takes the keyboard only after this delay, which passes on the test's clock and not
    // in real time.
    clock.advance(PetMessageCard::focusDelaySeconds);
    settle();
    ASSERT_NE(card(), nullptr);
    ASSERT_TRUE(card()->field()->hasFocus());
    // Taken after the card is open, so the roots built by binding and opening do not count.
    const int before = rootsBuilt;
    const QString typed = QStringLiteral("hello pet");
    for (const QChar character : typed) {
        // Keys go to whatever has the keyboard now, as the desktop would send them.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QString(character));
        settle();
    }
    EXPECT_EQ(cardState().petComposeDraft.get(), typed);
    // Without a rebuild during typing, the other checks would pass without testing anything.
    EXPECT_GT(rootsBuilt, before);
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->field()->hasFocus());
    EXPECT_EQ(card()->field()->toPlainText(), typed);
}
