// Another user of this computer runs a server on the port this user's server takes: its process is
// hidden from this user (its descriptors cannot be read), yet it holds the port. Every verb that
// would run this user's server there refuses at once in words that name it, nothing is left
// loaded, and the status and the Doctor say so rather than calling a server running.

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include "helper/lifecycle/managed_runtime_fixture.h"
#include "support/node_fake_process.h"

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

    const HelperRun status = run("status");
    ASSERT_TRUE(status.ok()) << status.program.standardOutput << status.program.standardError;
    EXPECT_EQ(status.reply.at("details").at("running"), false);
    EXPECT_EQ(status.reply.at("details").at("ownerConflict"), true);
    EXPECT_EQ(status.reply.at("details").at("runtimeState"), "ownerConflict");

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
}

}  // namespace
}  // namespace lifecycle
