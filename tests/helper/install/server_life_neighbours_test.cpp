// What stands beside the server on this computer, end to end: another user's program that takes
// the server's port the instant an update lets it go.

#include <unistd.h>

#include "server_life_rows.h"
#include "support/machine/listener_of_another_user.h"

namespace {

const std::string kNotRunningBesideAnotherUser =
    "Ask that user to stop it and try again. The Kiv server is not running while that program holds its ports: once "
    "it lets them go, Kiv Control brings it back within a minute, or choose Repair Managed Runtime.";

class NeighbourRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    // Another user's program binds the port the moment the update's bootout frees it: the update
    // says so and where the server stands, rather than that nothing was changed; once that program
    // ends, the minute's check brings the previous server back.
    InstallRun updateThatLosesThePortToAnotherUser() {
        if (geteuid() != 0) {
            [] { GTEST_SKIP() << "only root can listen as another user"; }();
            return {};
        }
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        auto theirs = ListenerOfAnotherUser::takingThePortOnceFree("127.0.0.1", port);
        const InstallRun update = helperRun({"update"});
        EXPECT_TRUE(theirs->listening(0)) << "the other user never took the port";
        EXPECT_FALSE(update.ok());
        EXPECT_EQ(update.message(), "Ports " + std::to_string(port) + "/3143 are held by a program of another user of "
                                    "this computer, which Kiv Control can neither see nor stop. " +
                                        kNotRunningBesideAnotherUser)
            << update.program.standardError;
        theirs.reset();
        return helperRun({"reconcile-automatic"});
    }
};

using ServerLifeBesideNeighbours = ServerLifeScenarios<NeighbourRows>;

TEST_P(ServerLifeBesideNeighbours, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

INSTANTIATE_TEST_SUITE_P(Rows, ServerLifeBesideNeighbours,
                         ::testing::Values(Scenario<NeighbourRows>{"updateThatLosesThePortToAnotherUser",
                                                                   &NeighbourRows::updateThatLosesThePortToAnotherUser,
                                                                   kOld, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
