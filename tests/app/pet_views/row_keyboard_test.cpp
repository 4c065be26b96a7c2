// A row of the pet's finished list as a keyboard and screen-reader user meets it: the row is read
// by its session (not by its help, "Open in platform", which its own button is read by), Tab goes
// from the row on to each of its buttons, which show while one of them holds the keyboard, and
// Return presses the one it stands on; a row deleted while one of its buttons holds the keyboard
// goes without a fault.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "app/pet/pet_model_support.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rows/pet_finished_list.h"
#include "support-app/accessible_controls.h"
#include "support-app/event_loop.h"

namespace {

class PetRowKeyboardTest : public ControllerFixture {
protected:
    PetRowKeyboardTest() { QAccessible::setActive(true); }

    PetRowHover hover;
    QStringList openedInPlatform;
};

TEST_F(PetRowKeyboardTest, theRowIsReadByItsSessionAndTabReachesEachOfItsButtons) {
    model().pet().appearance.setPetMotion(PetMotion::still);
    model().pet().petCompletions.set({pet_model_support::finishedEntry("t1", "Port the parser")});
    model().pet().petCompletionsExpanded.set(true);
    PetFinishedListView list(model(), hover,
                             {[](const ClaudeSession&) {},
                              [this](const ClaudeSession& session) { openedInPlatform << session.id; }});
    list.resize(392, list.sizeHint().height());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ASSERT_EQ(list.rows().size(), 1);
    PetRowView& row = *list.rows().first();

    const QStringList buttons = accessibleControlsOf(list).buttons;
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_TRUE(buttons.first().startsWith(QStringLiteral("Port the parser"))) << buttons.join(" | ").toStdString();
    EXPECT_EQ(buttons.count(QStringLiteral("Open in platform")), 1) << buttons.join(" | ").toStdString();

    row.textArea()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(row.textArea()->hasFocus()) << "the row takes the keyboard";
    const auto shown = [&row] {
        return static_cast<QGraphicsOpacityEffect*>(row.actionLayer()->graphicsEffect())->opacity();
    };
    for (PetSymbolButton* button : row.actionButtons()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processPendingEvents();
        EXPECT_EQ(QApplication::focusWidget(), button) << button->toolTip().toStdString();
        EXPECT_DOUBLE_EQ(shown(), 1) << "a row's buttons show while one of them holds the keyboard";
    }
    PetSymbolButton* open = row.actionButtons().first();
    open->setFocus(Qt::TabFocusReason);
    QTest::keyClick(open, Qt::Key_Return);
    EXPECT_EQ(openedInPlatform, QStringList{"codex:t1"}) << "Return presses the button it stands on";

    // The row goes while one of its buttons holds the keyboard (its list is built again): the
    // focus that leaves the deleted button is not followed by a row that is no longer whole.
    open->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(open->hasFocus());
    delete &row;
    processPendingEvents();
}

}  // namespace
