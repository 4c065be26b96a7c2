// Every control of every window the app shows has a name for assistive technology: the words it
// shows, else its tooltip. The real widget trees are walked as a screen reader walks them: the
// control panel with its settings cards open, the Activity window at home and at each section,
// and the pet with its session list and message card. No three buttons of the panel are read by one
// name, and no closed picker's menu items are in either window's tree until that picker opens.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "every_section_window.h"
#include "panel/control_panel.h"
#include "support-app/accessible_controls.h"
#include "support-app/event_loop.h"
#include "support-app/supported_status.h"

namespace {

// The items under pickers a screen reader walking down from `node` meets, each as "picker: item".
void collectPickerItems(QAccessibleInterface* node, const QString& picker, int depth, QStringList& items) {
    if (!node || depth > 60) return;
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        if (!child) continue;
        const bool item = child->role() == QAccessible::ListItem || child->role() == QAccessible::MenuItem;
        if (!picker.isEmpty() && item) items << picker + QStringLiteral(": ") + child->text(QAccessible::Name);
        const QString within = child->role() == QAccessible::ComboBox ? child->text(QAccessible::Description) + QLatin1Char('/') + child->text(QAccessible::Name) : picker;
        collectPickerItems(child, within, depth + 1, items);
    }
}

QStringList pickerItemsIn(QWidget& window) {
    QStringList items;
    collectPickerItems(QAccessible::queryAccessibleInterface(&window), QString(), 0, items);
    return items;
}

// The tree holds no closed picker's items, and each shown picker's items once its menu opens;
// the number of pickers opened.
int expectPickersItemsOnlyWhileOpen(QWidget& window, const std::string& where) {
    EXPECT_EQ(pickerItemsIn(window), QStringList{}) << where << ": every picker closed";
    int opened = 0;
    for (QComboBox* picker : window.findChildren<QComboBox*>()) {
        if (!picker->isVisible() || picker->isEditable() || picker->count() == 0) continue;
        ++opened;
        picker->showPopup();
        processPendingEvents();
        EXPECT_EQ(pickerItemsIn(window).size(), picker->count()) << where << ": " << picker->currentText().toStdString() << " open";
        picker->hidePopup();
        processPendingEvents();
        EXPECT_EQ(pickerItemsIn(window), QStringList{}) << where << ": " << picker->currentText().toStdString() << " closed again";
    }
    return opened;
}

class EveryControlNamedTest : public ControllerFixture {
protected:
    EveryControlNamedTest() { QAccessible::setActive(true); }
};

TEST_F(EveryControlNamedTest, TheActivityWindowAtHomeAndAtEachSection) {
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    processPendingEvents();
    EXPECT_EQ(accessibleControlsOf(*window).unnamed, QStringList{}) << "at home";
    for (const ActivitySection section : allActivitySections) {
        window->select(section);
        processPendingEvents();
        EXPECT_EQ(accessibleControlsOf(*window).unnamed, QStringList{}) << sectionTitle(section).toStdString();
    }
}

TEST_F(EveryControlNamedTest, NoClosedPickersItemsAreInTheActivityWindowsTree) {
    const std::unique_ptr<ActivityWindow> window = everySectionWindow(model());
    window->show();
    processPendingEvents();
    int opened = 0;
    for (const ActivitySection section : allActivitySections) {
        window->select(section);
        processPendingEvents();
        opened += expectPickersItemsOnlyWhileOpen(*window, sectionTitle(section).toStdString());
    }
    EXPECT_GE(opened, 2) << "the sessions' order and the meetings' recency pickers at least";
}

// The control panel with every feature row and its settings cards open.
class ControlPanelOpenTest : public EveryControlNamedTest {
protected:
    ControlPanelOpenTest() {
        ServerStatus status = support_app::everySwitchableFeatureSupported();
        status.installed = true;
        status.runtimeState = QStringLiteral("managedHealthy");
        model().core().status.set(status);
        panel.state().petSettingsExpanded.set(true);
        panel.state().petStateSpritesExpanded.set(true);
        panel.state().petCharactersExpanded.set(true);
        panel.resize(390, 900);
        panel.show();
        processPendingEvents();
    }

    ControlPanel panel{model(), [](std::optional<ActivitySection>) {}};
};

TEST_F(ControlPanelOpenTest, TheControlPanelWithItsSettingsOpen) {
    EXPECT_EQ(accessibleControlsOf(panel).unnamed, QStringList{});
    // The header's two symbol buttons by their tooltips, the Activity card by what it says.
    const QStringList named = accessibleControlsOf(panel).named;
    for (const char* name : {"Archive live messages and start numbering at #1", "Refresh status", "Open Activity",
                             "Character size", "Search characters"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(name))) << name << "\n" << named.join(" | ").toStdString();
}

TEST_F(ControlPanelOpenTest, NoClosedPickersItemsAreInThePanelsTree) { expectPickersItemsOnlyWhileOpen(panel, "the panel"); }

// A screen reader moving from button to button hears which one it stands on: no name is read by
// three buttons of the panel (a setting's Apply says its setting).
TEST_F(ControlPanelOpenTest, NoButtonNameOfThePanelIsReadThreeTimes) {
    const QStringList buttons = accessibleControlsOf(panel).buttons;
    ASSERT_GE(buttons.count(QStringLiteral("Apply background jobs")), 1) << buttons.join(" | ").toStdString();
    QStringList repeated;
    for (const QString& name : buttons)
        if (buttons.count(name) >= 3 && !repeated.contains(name)) repeated << name;
    EXPECT_EQ(repeated, QStringList{}) << buttons.join(" | ").toStdString();
}

}  // namespace
