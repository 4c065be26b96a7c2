// Start and stop through the helper program, against the fake server run by kiv-launchd: a healthy
// server is left alone, a degraded one sends the user to Repair, and a stop's receipt keeps
// admissions closed until the next start hands it to the new server, which releases it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "managed_runtime_fixture.h"
#include "support/servers/node_fake_process.h"
#include "support/short_windows.h"

namespace lifecycle {
namespace {

std::string requestPathsOf(const json& requests) {
    std::string paths;
    for (const json& request : requests) paths += request.at("path").get<std::string>() + "\n";
    return paths;
}

timespec modificationTime(const std::filesystem::path& file) {
    struct stat attributes {};
    ::stat(file.c_str(), &attributes);
    return attributes.st_mtim;
}

TEST_F(ManagedRuntimeTest, StartLeavesAHealthyRunningServerAsItIs) {
    RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    manifest.desiredState = "stopped";
    saveManifest(helper(), manifest);
    setServiceEnabled(helper(), false);
    const auto pid = serverPID();
    const std::string agent = readFile(helper().paths().plistURL());
    const timespec written = modificationTime(helper().paths().plistURL());

    const HelperRun started = run("start");

    ASSERT_TRUE(started.ok()) << started.program.standardOutput << started.program.standardError;
    EXPECT_EQ(started.message(), "Kiv server is already running");
    EXPECT_EQ(started.reply.at("details").at("runtimeState"), "managedHealthy");
    EXPECT_EQ(serverPID(), pid);
    EXPECT_EQ(readFile(helper().paths().plistURL()), agent);
    const timespec after = modificationTime(helper().paths().plistURL());
    EXPECT_EQ(after.tv_sec, written.tv_sec);
    EXPECT_EQ(after.tv_nsec, written.tv_nsec);
    EXPECT_EQ(loadManifest(helper())->desiredState, "running");
    EXPECT_FALSE(serviceDisabled(helper()));
}

TEST_F(ManagedRuntimeTest, StartRefusesADegradedServerAndRepairBringsItBackVerified) {
    RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    manifest.desiredState = "stopped";
    saveManifest(helper(), manifest);
    control().script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", {{"status", "starting"}}}}}));
    const auto pid = serverPID();

    const HelperRun refused = run("start");

    EXPECT_EQ(refused.program.exitStatus, 1);
    EXPECT_EQ(refused.message(), "A loaded server is degraded or still starting. Run Repair instead of forcing Start.");
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
    EXPECT_EQ(serverPID(), pid);

    // Repair honours the stop the manifest records; the user wants the server back.
    manifest.desiredState = "running";
    saveManifest(helper(), manifest);
    const HelperRun repaired = run("repair");
    settleRecoveryAgent();

    ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_EQ(repaired.message(), "Managed runtime repaired and verified");
    EXPECT_EQ(repaired.program.standardError.rfind("Inspecting managed runtime…\n", 0), 0u);
    EXPECT_NE(serverPID(), pid);
    EXPECT_TRUE(servesHealthy(manifest));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    EXPECT_TRUE(std::filesystem::exists(helper().paths().stableHelper()));
    EXPECT_TRUE(recoveryLaunchAgentValid(helper()));
    EXPECT_EQ(loadManifest(helper()), manifest);
}

// A restart or a stop that timed out draining a meeting leaves the server closed for its
// operation, the meeting still running: Start does not start the server over (which would end the
// meeting), not even for a stop's receipt, but sends the user to Repair, changing nothing.
class StartAfterATimedOutDrainTest : public ManagedRuntimeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartAfterATimedOutDrainTest, RefusesAndKeepsTheMeeting) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    control().configure({{"activeByKind", {{"meeting", 1}}}});
    const HelperRun drained = runArguments({GetParam()}, ShortWindows{5}.applied({}));
    ASSERT_EQ(drained.message().rfind("Timed out draining meeting=1.", 0), 0u) << drained.message();
    const auto receipt = loadMaintenanceLease(helper());
    ASSERT_TRUE(receipt.has_value());
    const RuntimeManifest drainedManifest = *loadManifest(helper());
    const auto pid = serverPID();

    const HelperRun started = run("start");

    EXPECT_EQ(started.program.exitStatus, 1);
    EXPECT_EQ(started.message(), "A loaded server is degraded or still starting. Run Repair instead of forcing Start.");
    EXPECT_EQ(serverPID(), pid) << "the server, and the meeting it ran, was started over";
    EXPECT_TRUE(serviceLoaded(helper())) << "the server's job was booted out";
    EXPECT_EQ(loadMaintenanceLease(helper()), receipt);
    EXPECT_EQ(loadManifest(helper()), drainedManifest);
    const auto status = maintenanceStatus(helper(), *receipt);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->value("/lifecycle/activeByKind/meeting"_json_pointer, 0), 1);
    EXPECT_TRUE(maintenanceOperationMatches(*status, *receipt));
}

INSTANTIATE_TEST_SUITE_P(RestartAndStop, StartAfterATimedOutDrainTest, ::testing::Values("restart", "stop"));

TEST_F(ManagedRuntimeTest, AStopsReceiptSurvivesRepairAndIsAdoptedAndReleasedByTheNextStart) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);

    const HelperRun stopped = run("stop");

    ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
    EXPECT_EQ(stopped.message(), "Kiv server stopped with admissions durably closed until authorized Start");
    const auto receipt = loadMaintenanceLease(helper());
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->operationKind, "server_stop");
    EXPECT_EQ(receipt->authorizedSuccessorGenerations, std::vector<std::string>{*manifest.generationID});
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
    EXPECT_TRUE(serviceDisabled(helper()));
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());

    const HelperRun repaired = run("repair");
    settleRecoveryAgent();

    ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_EQ(repaired.message(), "Recovery controller repaired; Kiv remains stopped by user choice");
    EXPECT_EQ(loadMaintenanceLease(helper()), receipt);
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());

    const HelperRun started = run("start");

    ASSERT_TRUE(started.ok()) << started.program.standardOutput << started.program.standardError;
    EXPECT_EQ(started.message(), "Kiv server started and verified");
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    EXPECT_EQ(loadManifest(helper())->desiredState, "running");
    EXPECT_FALSE(serviceDisabled(helper()));
    EXPECT_TRUE(servesHealthy(manifest));
    // The new server carried the stop's operation, adopted it in the gate and released it.
    const std::string asked = requestPathsOf(control().requests());
    EXPECT_NE(asked.find("/api/maintenance/drain/adopt\n"), std::string::npos) << asked;
    EXPECT_NE(asked.find("/api/maintenance/drain/release\n"), std::string::npos) << asked;
}

// A server started by hand on the port after a Stop is not the user's managed server: Start, which
// is no install, refuses in its own words, the status does not call a server running, and once that
// server is gone Start brings the managed one back.
TEST_F(ManagedRuntimeTest, AForeignServerOnThePortAfterAStopIsNeitherStartedOverNorCalledRunning) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    const HelperRun stopped = run("stop");
    ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
    {
        const NodeFakeProcess foreign("fake-server.js", {"--port", std::to_string(port)});
        control().script(json::array({{{"path", "/api/health"}, {"json", healthyHealth()}}}));

        const HelperRun refused = run("start");
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.message(), "Ports " + std::to_string(port) +
                                         "/3143 are owned by a foreground or orphan server. Stop it manually before "
                                         "starting the Kiv server.");
        const HelperRun status = run("status");
        ASSERT_TRUE(status.ok()) << status.program.standardOutput << status.program.standardError;
        EXPECT_EQ(status.reply.at("details").at("running"), false) << status.reply.at("details").at("runtimeState");
        EXPECT_EQ(status.reply.at("details").at("desiredState"), "stopped");
    }

    const HelperRun started = run("start");
    ASSERT_TRUE(started.ok()) << started.program.standardOutput << started.program.standardError;
    EXPECT_EQ(started.message(), "Kiv server started and verified");
    EXPECT_TRUE(servesHealthy(manifest));
    EXPECT_EQ(started.reply.at("details").at("running"), true);
}

// Repair loads the agents, which writes the startup entry of the login step back: the reply says
// what it restored, and what still keeps the server from starting at the next login.
TEST_F(ManagedRuntimeTest, RepairSaysWhatItDidForTheStartupEntryThatLoadsTheServerAtLogin) {
    runServer(activate(makeGeneration("6.30.0")));
    ASSERT_TRUE(run("stop").ok());
    const std::filesystem::path entry = helper().home() / ".config/autostart/kiv-launchd.desktop";
    const std::string stopped = "Recovery controller repaired; Kiv remains stopped by user choice";
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string message;
        bool entryWritten;
    } cases[] = {
        {"removed", [&] { std::filesystem::remove(entry); },
         stopped + "; the startup entry that starts the server at login was restored", true},
        {"running a program that is gone",
         [&] { writeFile(entry, "[Desktop Entry]\nExec=\"/opt/gone/kiv-launchd\" login\n"); },
         stopped + "; the startup entry that starts the server at login runs this computer's kiv-launchd again", true},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(entry);
             std::filesystem::create_directory(entry);
         },
         stopped + "; the server will not start at the next login until ~/.config/autostart/kiv-launchd.desktop is "
                   "removed and Repair runs again",
         false},
        {"as it was written", [] {}, stopped, true},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        damaged.damage();

        const HelperRun repaired = run("repair");

        ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
        EXPECT_EQ(repaired.message(), damaged.message);
        EXPECT_EQ(std::filesystem::is_regular_file(entry), damaged.entryWritten);
        if (damaged.entryWritten) EXPECT_EQ(readFile(entry).find("/opt/gone"), std::string::npos);
        std::filesystem::remove_all(entry);
        ASSERT_TRUE(run("repair").ok()) << "the entry is written back for the next case";
    }
    settleRecoveryAgent();
}

TEST_F(ManagedRuntimeTest, RestartOfAJobLaunchdDoesNotHoldStartsItWithoutALease) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));

    const HelperRun restarted = run("restart");

    ASSERT_TRUE(restarted.ok()) << restarted.program.standardOutput << restarted.program.standardError;
    EXPECT_EQ(restarted.message(), "Kiv server started and verified");
    EXPECT_TRUE(serviceLoaded(helper()));
    EXPECT_TRUE(servesHealthy(manifest));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    const std::string asked = requestPathsOf(control().requests());
    EXPECT_EQ(asked.find("/api/maintenance/drain"), std::string::npos) << asked;
}

}  // namespace
}  // namespace lifecycle
