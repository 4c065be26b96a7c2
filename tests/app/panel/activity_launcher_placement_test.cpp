// The control panel places the Activity launcher only when it is given a way to open the window,
// and a chip opens the window at its section.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "panel/activity_launcher.h"
#include "panel/control_panel.h"

using ActivityLauncherPlacementTest = ControllerFixture;

TEST_F(ActivityLauncherPlacementTest, TheLauncherStandsInTheColumnWhenTheWindowCanBeOpened) {
    ControlPanel without(model());
    EXPECT_EQ(without.section(PanelSection::activityLauncher), nullptr);

    QList<std::optional<ActivitySection>> opened;
    ControlPanel panel(model(), [&opened](std::optional<ActivitySection> section) { opened << section; });
    auto* launcher = qobject_cast<ActivityLauncher*>(panel.section(PanelSection::activityLauncher));
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->chips().size(), 7);
    launcher->chips().at(3)->click();
    launcher->headerButton()->click();
    EXPECT_EQ(opened, (QList<std::optional<ActivitySection>>{ActivitySection::memories, std::nullopt}));
}
