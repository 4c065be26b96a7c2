// The in-place restart against a stand-in launchd: which servers it refuses, which restart it
// chooses, and that a failed step is followed by a recovery and named in the final sentence.
// The restart that succeeds is shown against the real service manager (launchd_integration_test).

#include "in_place/in_place_restart.h"

#include <functional>

#include "in_place_fixture.h"

namespace {

using nlohmann::json;

class RestartTest : public InPlaceTest {
protected:
    // The refusal names the ports the helper reaches the server at: here the fake server's.
    std::string portsBusy() const {
        return "Ports " + std::to_string(server.port()) + "/3143 did not clear after the previous server stopped.";
    }

    RestartTest() {
        writeLegacyAgent();
        markLoaded();
        serveHealthy();
    }

    CallOutcome restart() {
        return outcomeOf([&] { restartInPlace(helper()); });
    }

    std::vector<json> requestsTo(const std::string& path) const {
        std::vector<json> matching;
        for (const auto& request : server.requests()) {
            if (request.at("path") == path) matching.push_back(request);
        }
        return matching;
    }

    std::vector<std::string> changes() const {
        std::vector<std::string> runs;
        for (const auto& call : calls()) {
            if (call.rfind("print", 0) != 0) runs.push_back(call);
        }
        return runs;
    }
};

TEST_F(RestartTest, RefusesAServerWhoseLaunchAgentDoesNotVerifiablyOwnIt) {
    UnrelatedProcess stranger;
    ASSERT_GT(stranger.pid(), 0);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"unknown agent",
         [&] {
             writeAgent({"/usr/bin/node", "x.js"});
         }},
        {"not loaded", [&] { std::filesystem::remove(launchctlFolder() / (std::string("loaded-") + kServerLabel)); }},
        {"listener outside the job's tree", [&] { markLoaded(stranger.pid()); }},
        {"job without a process", [&] { markLoaded(std::nullopt); }},
    };
    writeToken();
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        writeLegacyAgent();
        markLoaded();
        arrange();
        const CallOutcome outcome = restart();
        EXPECT_EQ(outcome.error, "The adopted server lacks verified LaunchAgent ownership.");
        EXPECT_TRUE(changes().empty());
        EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty());
    }
}

TEST_F(RestartTest, AServerWithoutMaintenanceStatusTakesTheLegacyRestartAndIsReloadedAfterAFailure) {
    // No pairing token: the maintenance status cannot be asked, so the server is treated as legacy.
    const CallOutcome outcome = restart();
    EXPECT_EQ(outcome.progress, "Restarting the confirmed-idle legacy server…\n");
    EXPECT_EQ(outcome.error, "Legacy restart failed and recovery was attempted: " + portsBusy());
    EXPECT_TRUE(outcome.reply.is_null());
    // Booted out, then loaded again by the recovery, which waited for health.
    EXPECT_EQ(changes(),
              (std::vector<std::string>{"bootout " + target(), "bootstrap " + domain() + " " + plist().string()}));
    EXPECT_TRUE(loaded());
    EXPECT_FALSE(requestsTo("/api/health").empty());
    EXPECT_TRUE(requestsTo("/api/maintenance/drain").empty());
}

TEST_F(RestartTest, ALeasedRestartDrainsForTheSameGenerationAndNamesItsFirstFailure) {
    writeToken();
    const std::string generation = server.configure(json::object()).at("generationId");
    const CallOutcome outcome = restart();
    EXPECT_EQ(outcome.progress.find("Restarting the confirmed-idle legacy server"), std::string::npos);
    EXPECT_EQ(outcome.error, "Restart failed and recovery was attempted: " + portsBusy());

    const auto drains = requestsTo("/api/maintenance/drain");
    ASSERT_EQ(drains.size(), 1u);
    const json drain = json::parse(drains.front().at("body").get<std::string>());
    EXPECT_EQ(drain.at("operationKind"), "server_restart");
    EXPECT_EQ(drain.at("authorizedSuccessorGenerations"), json::array({generation}));
    EXPECT_EQ(changes(),
              (std::vector<std::string>{"bootout " + target(), "bootstrap " + domain() + " " + plist().string()}));
    EXPECT_TRUE(loaded());
}

TEST_F(RestartTest, ARefusedLeaseIsTheErrorAndNothingIsTouched) {
    writeToken();
    server.configure({{"drainRefusal", 503}});
    const CallOutcome outcome = restart();
    EXPECT_EQ(outcome.error, "The server refused to commit the credentialed maintenance gate.");
    EXPECT_TRUE(changes().empty());
    EXPECT_TRUE(loaded());
}

}  // namespace
