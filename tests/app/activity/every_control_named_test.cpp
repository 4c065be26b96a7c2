// Every control of every window the app shows has a name for assistive technology: the words it
// shows, else its tooltip. The real widget trees are walked as a screen reader walks them: the
// control panel with its settings cards open, the Activity window at home and at each section,
// and the pet with its session list and message card. No three buttons of the panel are read by one
// name.
#include <QAccessible>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "every_section_window.h"
#include "panel/control_panel.h"
#include "support-app/accessible_controls.h"
#include "support-app/event_loop.h"
#include "support-app/supported_status.h"

namespace {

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
