// Adoption of a server run by the recognised legacy launch agent: it is stopped only when launchd
// runs it and no glasses work is in flight, and once stopped it stays stopped whatever fails next.

#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"
#include "frame/property_list.h"
#include "launch/launchd_control.h"
#include "support/servers/node_fake_process.h"
#include "support/build_tree.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;
using installing::kNeedsRepair;

constexpr const char* kStopping = "Stopping the recognized legacy LaunchAgent…";

class LegacyAdoption : public installing::InstallTest {
protected:
    // The legacy agent's shape: bash running the server of the "kiv-glasses" folder, here the
    // scriptable fake in bash's own process.
    void writeLegacyAgent() const {
        const std::string command = "exec '" + programOnPath("node").value() + "' '" + kiv_build::fakesFolder +
                                    "/fake-server.js' --port " + std::to_string(port);
        PropertyListArray arguments;
        for (const std::string& argument : {std::string("/bin/bash"), std::string("-c"), command,
                                            std::string("kiv-glasses")}) {
            arguments.push_back({argument});
        }
        const PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::label)}},
                                           {"ProgramArguments", {arguments}},
                                           {"RunAtLoad", {true}}};
        writeFile(helper().paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::xml).value());
        legacyAgent_ = readFile(helper().paths().plistURL());
    }

    void runLegacyServer() const {
        writeLegacyAgent();
        bootstrapService(helper(), helper().paths().plistURL(), "could not start the legacy server: ");
        ASSERT_TRUE(lifecycle::eventually([&] {
            try {
                control().requests();
                return true;
            } catch (const std::runtime_error&) {
                return false;
            }
        })) << "the legacy fake server never answered";
    }

    // The install that follows a stop fails at once on this, so no test stages anything.
    void blockTheInstall() const { recordSwitch(manifestFor(makeGeneration("6.30.0")), std::nullopt); }

    void expectLegacyAgentUnchanged() const { EXPECT_EQ(readFile(helper().paths().plistURL()), legacyAgent_); }

private:
    mutable std::string legacyAgent_;
};

TEST_F(LegacyAdoption, ARunningServerWithWorkInFlightIsLeftRunning) {
    runLegacyServer();
    blockTheInstall();
    for (const char* work : {"activeJobs", "activeTranscriptionSessions"}) {
        json status = {{"activeJobs", 0}, {"activeTranscriptionSessions", 0}};
        status[work] = 1;
        control().configure({{"status", status}});

        const InstallRun run = runHelperWith({"adopt"});

        EXPECT_EQ(run.message(), "Finish active glasses work before switching the running legacy server to managed npm.")
            << work;
        EXPECT_TRUE(serviceLoaded(helper())) << work;
        EXPECT_TRUE(listening()) << work;
    }
    EXPECT_TRUE(fs::is_empty(helper().paths().stagingRoot()));
}

TEST_F(LegacyAdoption, AServerLaunchdDoesNotRunIsRefused) {
    writeLegacyAgent();
    NodeFakeProcess foreground("fake-server.js", {"--port", std::to_string(port)});

    const InstallRun run = runHelperWith({"adopt"});

    EXPECT_EQ(run.message(), "Running legacy adoption is unsupported. Stop the recognized legacy LaunchAgent first so "
                             "adoption has no in-flight work to lose.");
    EXPECT_TRUE(listening());
}

TEST_F(LegacyAdoption, AStoppedLegacyServerGoesStraightToTheInstall) {
    writeLegacyAgent();
    blockTheInstall();

    const InstallRun run = runHelperWith({"adopt"});

    EXPECT_EQ(run.message(), kNeedsRepair);
    EXPECT_EQ(run.program.standardError.find(kStopping), std::string::npos);
    expectLegacyAgentUnchanged();
}

TEST_F(LegacyAdoption, AStoppedServerStaysStoppedWhenTheInstallFails) {
    runLegacyServer();
    // A status route that gives no payload does not hold the adoption back.
    control().script(json::array({{{"path", "/api/maintenance/status"}, {"status", 503}, {"json", json::object()}}}));
    blockTheInstall();

    const InstallRun run = runHelperWith({"adopt"});

    EXPECT_EQ(run.message(), kNeedsRepair);
    EXPECT_NE(run.program.standardError.find(kStopping), std::string::npos);
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());
    expectLegacyAgentUnchanged();
}

}  // namespace
