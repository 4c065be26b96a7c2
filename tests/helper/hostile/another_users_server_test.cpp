// Another user of this computer runs a server on the port this user's server takes: its process is
// hidden from this user (its descriptors cannot be read), yet it holds the port. Every verb that
// would run this user's server there refuses at once in words that name it, nothing is left
// loaded, the status and the Doctor say so rather than calling a server running, and nothing that
// server answers is read into them. A stopped server of this user's stays stopped beside it at
// once. A program of another user on an address the helper never reaches (::1, 127.0.0.2) is no
// owner of the port at all.

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include "helper/lifecycle/managed_runtime_fixture.h"
#include "platform/listeners.h"
#include "state/state_files.h"
#include "support/machine/listener_of_another_user.h"
#include "support/servers/node_fake_process.h"

namespace lifecycle {
namespace {

constexpr uid_t kOtherUser = 65534;

TEST_F(ManagedRuntimeTest, AServerOfAnotherUserOnThePortIsRefusedAtOnceAndNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    activate(makeGeneration("6.30.0"));
    const NodeFakeProcess theirs("fake-server.js", {"--port", std::to_string(port), "--uid", std::to_string(kOtherUser)});
    control().script(json::array({{{"path", "/api/health"}, {"json", healthyHealth()}}}));
    const std::string ports = "Ports " + std::to_string(port) + "/3143 are held by a program of another user of this "
                              "computer, which Kiv Control can neither see nor stop. Ask that user to stop it ";

    const struct {
        const char* command;
        std::string message;
    } refusals[] = {
        {"install", ports + "before installing Kiv Control."},
        {"update", ports + "before installing Kiv Control."},
        {"start", ports + "before starting the Kiv server."},
        {"repair", ports + "before repairing the Kiv server."},
    };
    for (const auto& refusal : refusals) {
        const auto began = std::chrono::steady_clock::now();
        const HelperRun refused = run(refusal.command);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << refusal.command;
        EXPECT_FALSE(refused.ok()) << refusal.command;
        EXPECT_EQ(refused.message(), refusal.message) << refusal.command;
        EXPECT_FALSE(serviceLoaded(helper())) << refusal.command << " left the server's job loaded";
        EXPECT_FALSE(recoveryServiceLoaded(helper())) << refusal.command << " left the recovery job loaded";
    }

    control().reset();
    const HelperRun status = run("status");
    ASSERT_TRUE(status.ok()) << status.program.standardOutput << status.program.standardError;
    const json& details = status.reply.at("details");
    EXPECT_EQ(details.at("running"), false);
    EXPECT_EQ(details.at("ownerConflict"), true);
    EXPECT_EQ(details.at("runtimeState"), "ownerConflict");
    EXPECT_EQ(details.at("portsHeldByAnotherUser"), true);
    // Its Whisper and its agents are that user's, not this one's.
    EXPECT_NE(details.at("whisperReady"), true);
    EXPECT_NE(details.at("claudeCliReady"), true);
    EXPECT_EQ(details.at("whisperStartupState"), nullptr);

    const HelperRun doctor = run("doctor");
    bool named = false;
    for (const json& check : doctor.reply.at("details").at("checks")) {
        if (check.at("name") != "Runtime ownership") continue;
        EXPECT_EQ(check.at("state"), "error");
        named = check.at("detail").get<std::string>().find("a program of another user of this computer") !=
                std::string::npos;
        EXPECT_TRUE(named) << check.at("detail");
    }
    EXPECT_TRUE(named) << doctor.program.standardOutput;
    // Nor does any other command: what that server answers is that user's.
    for (const char* command : {"activity-signals", "meeting-orphans", "session-pet-live"}) run(command);
    EXPECT_EQ(control().requests(), json::array()) << "the helper asked another user's server";
}

// The user's server, stopped, beside another user's on the port: the minute's check keeps it
// stopped at once and names what holds the port, rather than waiting out the ports' 12 seconds
// with the lock held and blaming a server that did not clear.
TEST_F(ManagedRuntimeTest, AStoppedServerBesideAnotherUsersIsKeptStoppedAtOnceWithTheCauseNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    runServer(activate(makeGeneration("6.30.0")));
    const HelperRun stopped = run("stop");
    ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
    const NodeFakeProcess theirs("fake-server.js", {"--port", std::to_string(port), "--uid", std::to_string(kOtherUser)});

    const auto began = std::chrono::steady_clock::now();
    const HelperRun check = run("reconcile-automatic");

    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    ASSERT_TRUE(check.ok()) << check.program.standardOutput << check.program.standardError;
    EXPECT_EQ(check.message(), "Stopped state reconciled; Kiv remains disabled until Start");
    EXPECT_NE(check.program.standardError.find("Ports " + std::to_string(port) +
                                               "/3143 are held by a program of another user of this computer, which "
                                               "Kiv Control can neither see nor stop. Ask that user to stop it before "
                                               "starting the Kiv server."),
              std::string::npos)
        << check.program.standardError;
    EXPECT_EQ(loadManifest(helper())->desiredState, "stopped");
    EXPECT_TRUE(loadMaintenanceLease(helper()).has_value()) << "the stop's receipt keeps admissions closed";
}

// Another user listening where the helper's connection to 127.0.0.1 never goes leaves the user's own
// server theirs: no conflict, the Doctor blames no one, and the token goes to their server.
TEST_F(ManagedRuntimeTest, AnotherUserOnAnAddressTheHelperNeverReachesOwnsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
    runServer(activate(makeGeneration("6.30.0")));
    for (const char* address : {"::1", "127.0.0.2"}) {
        const ListenerOfAnotherUser theirs(address, port);

        const HelperRun status = run("status");
        ASSERT_TRUE(status.ok()) << status.program.standardOutput << status.program.standardError;
        const json& details = status.reply.at("details");
        EXPECT_EQ(details.at("runtimeState"), "managedHealthy") << address;
        EXPECT_EQ(details.at("ownerConflict"), false) << address;
        EXPECT_EQ(details.at("portsHeldByAnotherUser"), false) << address;
        EXPECT_EQ(details.at("running"), true) << address;
        EXPECT_TRUE(listenersBelongTo(port, geteuid())) << address;

        const HelperRun doctor = run("doctor");
        for (const json& check : doctor.reply.at("details").at("checks")) {
            if (check.at("name") == "Runtime ownership") EXPECT_EQ(check.at("state"), "ok") << address << check.dump();
        }
    }
}

}  // namespace
}  // namespace lifecycle
