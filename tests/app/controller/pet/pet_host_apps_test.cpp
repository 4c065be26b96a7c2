/*
 * Checks the way from an agent process to the application hosting it: parent links are followed,
 * here from 4200 over 4100 to 4000, until a running host matches, which is then unhidden,
 * reopened, restored and activated in that order. Without a host nothing is called.
 */
#include "app/controller/controller_fixture.h"

namespace {

class PetHostAppsTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
};

TEST_F(PetHostAppsTest, ActivatesTheTerminalThatHostsTheAgentProcess) {
    desktop.processes.parents = {{4200, 4100}, {4100, 4000}};
    desktop.hostApps.running = {HostApp{4000, QStringLiteral("kitty"), QStringLiteral("kitty"), true}};
    EXPECT_EQ(pet().jumps.resolveHostApp(4200)->pid, 4000);
    EXPECT_TRUE(pet().jumps.activateProcess(4200));
    EXPECT_EQ(desktop.hostApps.calls, QStringList({"unhide 4000", "reopen kitty", "restore 4000", "activate 4000 all"}));
}

TEST_F(PetHostAppsTest, AProcessWithoutAHostIsNotActivated) {
    EXPECT_EQ(pet().jumps.resolveHostApp(4200), std::nullopt);
    EXPECT_FALSE(pet().jumps.activateProcess(4200));
    EXPECT_TRUE(desktop.hostApps.calls.isEmpty());
}

}  // namespace
