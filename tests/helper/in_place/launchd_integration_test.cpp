// In-place management of a legacy server that the real service manager runs: the fake server
// started by a legacy checkout's start script under the canonical launch agent of a test home.
// Adoption and release go through the helper program as the application runs it.

#include <chrono>
#include <thread>

#include "frame/kiv_control_helper.h"
#include "in_place_fixture.h"
#include "in_place/in_place_configuration.h"
#include "in_place/in_place_control.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_record.h"
#include "in_place/in_place_restart.h"
#include "launch/launchd_control.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "support/servers/node_fake_process.h"
#include "support/run_program.h"
#include "support/stand_ins.h"
#include "support/build_tree.h"
#include "status/status_report.h"

namespace {

using nlohmann::json;

// Polls `condition` every 50 ms for up to `seconds` of real time; whether it came to hold.
bool eventually(const std::function<bool()>& condition, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Teaches the fake server of this boot to report itself healthy, as soon as it answers.
const char* const kTeachHealth = R"(
const http = require('http');
const port = Number(process.argv[2]);
const rules = JSON.stringify([{ path: '/api/health', json: JSON.parse(process.argv[3]) }]);
function attempt(triesLeft) {
  const request = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/__fake/routes' }, (response) => {
    response.resume();
    process.exit(response.statusCode === 200 ? 0 : 1);
  });
  request.on('error', () => (triesLeft > 0 ? setTimeout(() => attempt(triesLeft - 1), 50) : process.exit(1)));
  request.end(rules);
}
attempt(400);
)";

class LegacyServerJobTest : public ::testing::Test {
protected:
    LegacyServerJobTest() {
        environment_ = home.environment();
        environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port);
        // The providers a leased restart proves with a real query.
        environment_["PATH"] = linkStandIns(home.path() / "tools", {"claude", "codex"}).string() + ":" +
                               environmentValue(environment_, "PATH").value_or("/usr/bin:/bin");
        helper = std::make_unique<KivControlHelper>(environment_);
        helper->answerStatusWith(statusDetails);
        helper->useServiceManager(ServiceManager(kiv_build::launchdBinary));
        helper->ensureDirectories();
        writeLegacyCheckout();
    }

    ~LegacyServerJobTest() override {
        // A job left loaded would outlive its home folder.
        for (const std::string& target : {serviceTarget(*helper), recoveryServiceTarget(*helper)}) {
            try {
                launchctl(*helper, {"bootout", target});
            } catch (const std::exception&) {
            }
        }
    }

    void writeLegacyCheckout() {
        const auto node = programOnPath("node");
        ASSERT_TRUE(node.has_value()) << "node is needed to run the fake server";
        const std::string portText = std::to_string(port);
        writeFile(app / "teach-health.js", kTeachHealth);
        // The job's own process becomes the server, so launchd owns its listener directly.
        writeFile(app / "start-server.sh",
                  "#!/bin/bash\n'" + *node + "' '" + (app / "teach-health.js").string() + "' " + portText + " '" +
                      kHealthyBody.dump() + "' &\nexec '" + *node + "' '" + kiv_build::fakesFolder + "/fake-server.js' --port " +
                      portText + " --state-file '" + (home.path() / "fake-server-state.json").string() + "'\n");
        PropertyListDictionary agent{
            {"Label", {std::string(KivControlHelper::label)}},
            {"ProgramArguments", {PropertyListArray{{std::string("/bin/bash")}, {(app / "start-server.sh").string()}}}},
            {"WorkingDirectory", {app.string()}},
            {"RunAtLoad", {true}}};
        writeFile(helper->paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::xml).value());
    }

    void startServer() {
        bootstrapService(*helper, helper->paths().plistURL(), "could not start the legacy server: ");
        ASSERT_TRUE(eventually([&] { return !inPlaceHealthFailure(*helper, 2); }))
            << "the legacy server never answered";
    }

    void adoptInPlaceWithoutRecoveryAgent(const std::string& plistPath) {
        saveInPlace(*helper, InPlaceRecord{.plistPath = plistPath, .adoptedAt = "2026-05-01T09:30:00Z"});
    }

    json helperReply(const Arguments& arguments) {
        const ProgramRun run = runHelper(arguments, environment_);
        EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
        return json::parse(run.standardOutput);
    }

    std::optional<pid_t> pid() { return servicePID(*helper); }
    bool listening() { return !ownershipSnapshot(*helper).allListenerPIDs().empty(); }

    TempHome home;
    const int port = unusedLoopbackPort();
    const std::filesystem::path app = home.path() / "kiv-glasses-app";
    Environment environment_;
    std::unique_ptr<KivControlHelper> helper;
};

TEST_F(LegacyServerJobTest, AdoptsARunningLegacyServerAndReleasesItUntouched) {
    startServer();
    ASSERT_EQ(launchAgentKind(*helper), LaunchAgentKind::knownLegacy);
    const std::string agentBytes = readFile(helper->paths().plistURL());

    const json adopted = helperReply({"adopt-in-place"});
    EXPECT_EQ(adopted.at("ok"), true);
    EXPECT_EQ(adopted.at("message"), "Kiv Control now manages your server in place");
    EXPECT_EQ(adopted.at("details").at("managedInPlace"), true);
    const auto record = loadInPlace(*helper);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->plistPath, helper->paths().plistURL().string());
    EXPECT_EQ(record->appDir, app.string());
    EXPECT_EQ(record->serverInstanceId.value_or("").rfind("fake-instance-", 0), 0u);
    EXPECT_TRUE(recoveryServiceLoaded(*helper));
    EXPECT_TRUE(std::filesystem::exists(helper->paths().stableHelper()));

    // The recovery agent's first run happens at its load; the server is compared after it.
    EXPECT_TRUE(eventually([&] { return !readFile(helper->paths().helperLog()).empty(); }));
    const auto running = pid();
    ASSERT_TRUE(running.has_value());

    const json released = helperReply({"release-in-place"});
    EXPECT_EQ(released.at("ok"), true);
    EXPECT_EQ(released.at("message"), "Kiv Control released your server; it keeps running untouched");
    EXPECT_EQ(released.at("details").at("managedInPlace"), false);
    EXPECT_FALSE(std::filesystem::exists(helper->paths().inPlaceURL()));
    EXPECT_FALSE(std::filesystem::exists(helper->paths().recoveryPlistURL()));
    EXPECT_FALSE(recoveryServiceLoaded(*helper));
    EXPECT_EQ(pid(), running);
    EXPECT_EQ(readFile(helper->paths().plistURL()), agentBytes);
    EXPECT_EQ(inPlaceHealthFailure(*helper, 5), std::nullopt);
}

TEST_F(LegacyServerJobTest, ALegacyRestartRunsANewProcessThatIsHealthy) {
    startServer();
    adoptInPlaceWithoutRecoveryAgent(helper->paths().plistURL().string());
    const auto before = pid();
    ASSERT_TRUE(before.has_value());

    // No pairing token: the server's maintenance status cannot be asked, so it restarts as legacy.
    const CallOutcome outcome = outcomeOf([&] { restartInPlace(*helper); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("message"),
              "Your self-managed server was restarted and the LaunchAgent folder is active");
    EXPECT_NE(outcome.progress.find("Restarting the confirmed-idle legacy server…"), std::string::npos);
    const auto after = pid();
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(after, before);
    EXPECT_EQ(inPlaceHealthFailure(*helper, 5), std::nullopt);
}

TEST_F(LegacyServerJobTest, ALeasedRestartHandsTheDrainToTheNewProcessAndReleasesIt) {
    startServer();
    adoptInPlaceWithoutRecoveryAgent(helper->paths().plistURL().string());
    writePairingToken(home);
    const auto before = pid();

    const CallOutcome outcome = outcomeOf([&] { restartInPlace(*helper); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("message"), "Your server was restarted and verified");
    EXPECT_NE(pid(), before);
    EXPECT_FALSE(std::filesystem::exists(helper->paths().maintenanceLeaseURL()));
}

TEST_F(LegacyServerJobTest, ARestoreUnderADrainLeaseBringsBackTheSameServerAndReleasesIt) {
    startServer();
    adoptInPlaceWithoutRecoveryAgent(helper->paths().plistURL().string());
    writePairingToken(home);
    // What a settings change leaves behind when it dies after draining and rewriting the agent.
    const auto status = maintenanceStatus(*helper);
    ASSERT_TRUE(status.has_value());
    const std::string version = status->at("serverVersion");
    const std::string generation = status->at("generationId");
    ASSERT_TRUE(acquireMaintenanceLeaseIfNeeded(*helper, std::nullopt, "server_restart", {generation}).has_value());
    const std::string previousAgent = readFile(helper->paths().plistURL());
    const auto before = pid();
    const InPlaceConfigurationTransaction pending{.previousPlist = previousAgent,
                                                  .candidatePlist = "changed",
                                                  .previousPermissions = 0600,
                                                  .previousServicePID = before,
                                                  .serverVersion = version,
                                                  .generationID = generation,
                                                  .phase = "switching",
                                                  .startedAt = "2026-05-01T09:30:00Z"};
    saveInPlaceConfigurationTransaction(*helper, pending);
    writeFile(helper->paths().plistURL(), "changed");

    std::string message;
    const CallOutcome outcome = outcomeOf([&] { message = restoreInPlaceConfiguration(*helper, pending); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(message, "The previous LaunchAgent configuration was restored and verified.");
    EXPECT_EQ(readFile(helper->paths().plistURL()), previousAgent);
    EXPECT_NE(pid(), before);
    EXPECT_FALSE(std::filesystem::exists(helper->paths().maintenanceLeaseURL()));
    EXPECT_FALSE(std::filesystem::exists(helper->paths().inPlaceConfigurationURL()));
    EXPECT_EQ(maintenanceStatus(*helper)->at("lifecycle").at("state"), "accepting");
}

TEST_F(LegacyServerJobTest, ARestartThroughARecordNamingAnotherPlistLeavesTheServerStopped) {
    startServer();
    adoptInPlaceWithoutRecoveryAgent((home.path() / "elsewhere.plist").string());

    const CallOutcome outcome = outcomeOf([&] { restartInPlace(*helper); });
    EXPECT_EQ(outcome.error,
              "Legacy restart failed and recovery was attempted: The in-place ownership record points at an "
              "unexpected plist.");
    EXPECT_FALSE(serviceLoaded(*helper));
    EXPECT_FALSE(listening());
}

TEST_F(LegacyServerJobTest, StopsAndStartsTheAdoptedServer) {
    startServer();
    adoptInPlaceWithoutRecoveryAgent(helper->paths().plistURL().string());

    CallOutcome outcome = outcomeOf([&] { stopInPlace(*helper); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("message"), "Your server was stopped");
    EXPECT_FALSE(serviceLoaded(*helper));
    EXPECT_FALSE(listening());

    outcome = outcomeOf([&] { startInPlace(*helper, true); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.reply.at("message"), "Your server was started");
    EXPECT_TRUE(serviceLoaded(*helper));
    EXPECT_EQ(inPlaceHealthFailure(*helper, 5), std::nullopt);

    outcome = outcomeOf([&] { startInPlace(*helper, true); });
    EXPECT_EQ(outcome.reply.at("message"), "Your server is already running");
    EXPECT_TRUE(loadInPlace(*helper).has_value());
}

}  // namespace
