// Every control of the pet's window has a name for assistive technology, with the real pieces the
// application gives its root: the sprite, the session list open with its rows, the message card.
#include <QAccessible>
#include <gtest/gtest.h>

#include "app/controller/pet/pet_message_fixture.h"
#include "pet/panel/pet_panel.h"
#include "pet/panel/qt_pet_screens.h"
#include "pet/panel/session_pet_presenter.h"
#include "pet/panel/session_pet_root.h"
#include "pet/panel/session_pet_root_slots.h"
#include "support-app/accessible_controls.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"

namespace {

// Builds the pet's window with the slots from sessionPetRootSlots and walks its accessible
// controls in three successive states of one window. Each state is reached by changing the model
// and letting events settle, after which the walk must find no unnamed control. bind() has to come
// first, since it creates the panel that the walk starts from.
class PetControlsNamedTest : public PetMessageFixture {
protected:
    // Turned on before a widget exists, so accessibility is already active while the window is
    // built.
    PetControlsNamedTest() { QAccessible::setActive(true); }

    void bind() {
        presenter_ = std::make_unique<SessionPetPresenter>(SessionPetPresenterServices{
            clock, monitor, screens, [this](SessionPetPresenter& owner) {
                auto shown = std::make_shared<PetRootShownItems>();
                // The slots and the row hover they hold are made once per panel and copied into
                // the root factory, so a rebuilt root gets the same hover object.
                const PetRootSlots pieces = sessionPetRootSlots(model(), owner, std::make_shared<PetRowHover>(&pet()));
                auto created = std::make_unique<PetPanel>(owner, preferences, [this, &owner, shown, pieces](double scale,
                                                                                                            QSizeF viewport) {
                    return new SessionPetRoot(model(), owner, scale, viewport, PetRootServices{clock, clock, shown}, pieces);
                });
                panel = created.get();
                return created;
            }});
        presenter_->bindIfNeeded(model(), {});
        settle();
    }
    void settle() {
        // Several passes, because handling one event may post the next.
        for (int round = 0; round < 5; ++round) processPendingEvents();
    }

    FakeOutsideClickMonitor monitor;
    QtPetScreens screens;
    PetPanel* panel = nullptr;
    // Destroyed before the monitor and screens above, which it was given.
    std::unique_ptr<SessionPetPresenter> presenter_;
};

TEST_F(PetControlsNamedTest, TheSpriteTheOpenListAndTheMessageCard) {
    bind();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), PetPanel::windowName);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // controls that lack a name.
    EXPECT_EQ(accessibleControlsOf(*panel).unnamed, QStringList{}) << "the sprite alone";

    // The second row is given "codex", so the open list holds two differing rows.
    pet().petSessions.set({messageRow(QStringLiteral("s1")), messageRow(QStringLiteral("s2"), QStringLiteral("codex"))});
    pet().petExpanded.set(true);
    settle();
    EXPECT_EQ(accessibleControlsOf(*panel).unnamed, QStringList{}) << "the list open";
    // An empty walk would also report nothing unnamed; finding a control that belongs to a row
    // proves the walk reached the list.
    EXPECT_TRUE(accessibleControlsOf(*panel).named.contains("Open the session view in Kiv Control")) << "the rows were walked";

    openOn(messageRow(QStringLiteral("s1")));
    settle();
    EXPECT_EQ(accessibleControlsOf(*panel).unnamed, QStringList{}) << "the message card open";
    // The same guard for the card: its send button must be among the names found.
    EXPECT_TRUE(accessibleControlsOf(*panel).named.contains("Send message")) << "the card was walked";
}

}  // namespace
