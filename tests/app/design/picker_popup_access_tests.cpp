// The design's picker as a screen reader meets it: the items of its menu are in the window's
// accessibility tree only while the menu is open, it reads its choice and says which picker it is,
// and a choice made in the menu by the keyboard still takes.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <gtest/gtest.h>

#include "design/fields/kiv_combo_box.h"
#include "support-app/event_loop.h"

namespace {

// The list items under the picker's accessible interface that a screen reader would read.
QStringList accessibleItems(QWidget& picker) {
    QStringList items;
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&picker);
    for (int index = 0; access && index < access->childCount(); ++index) {
        QAccessibleInterface* child = access->child(index);
        for (int item = 0; child && item < child->childCount(); ++item)
            if (QAccessibleInterface* each = child->child(item); each && !each->state().invisible)
                items << each->text(QAccessible::Name);
    }
    return items;
}

TEST(PickerPopupAccess, theMenusItemsAreReadOnlyWhileItIsOpenAndAChoiceInItTakes) {
    QAccessible::setActive(true);
    QWidget window;
    auto* picker = new KivComboBox(&window);
    picker->setAccessibleName(QStringLiteral("Recency"));
    picker->addItems({QStringLiteral("Newest"), QStringLiteral("Oldest"), QStringLiteral("Best match")});
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(accessibleItems(*picker), QStringList{}) << "before the menu first opens";
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(picker);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::ComboBox);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Newest"));
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("Newest"));
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("Recency"));
    EXPECT_TRUE(access->state().expandable);
    EXPECT_FALSE(access->state().expanded);

    picker->showPopup();
    processPendingEvents();
    EXPECT_EQ(accessibleItems(*picker), (QStringList{"Newest", "Oldest", "Best match"})) << "the menu open";
    EXPECT_TRUE(access->state().expanded);
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    processPendingEvents();
    EXPECT_EQ(picker->currentText(), QStringLiteral("Oldest")) << "the choice made in the menu";
    EXPECT_FALSE(picker->view()->isVisible());
    EXPECT_EQ(accessibleItems(*picker), QStringList{}) << "after the menu closed";
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Oldest"));

    // Its actions open and close the menu, as a screen reader presses it.
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    processPendingEvents();
    EXPECT_EQ(accessibleItems(*picker).size(), 3) << "opened by its action";
    access->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    processPendingEvents();
    EXPECT_EQ(accessibleItems(*picker), QStringList{}) << "closed by its action";

    picker->showPopup();
    processPendingEvents();
    EXPECT_EQ(accessibleItems(*picker), (QStringList{"Newest", "Oldest", "Best match"})) << "open again";
    QTest::keyClick(picker->view(), Qt::Key_Escape);
    processPendingEvents();
    EXPECT_EQ(picker->currentText(), QStringLiteral("Oldest")) << "Escape chooses nothing";
    EXPECT_EQ(accessibleItems(*picker), QStringList{}) << "after Escape";
}

}  // namespace
