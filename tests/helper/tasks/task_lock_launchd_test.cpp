// The task and domain changes against the fake server run by kiv-launchd as the managed server's
// launch agent (a listener of this user): a task file locked once is waited out and sent again
// with the same token, locked twice is busy; the locked changes are refused unsent while another
// process holds the operation lock, and the others still go through.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "state/mutation_lock.h"
#include "support/servers/launchd_fake_server.h"
#include "support/helper_reply.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

// Checks the two locks a change can meet. One is the server's: a 503 naming the locked task file,
// which the helper waits out and answers with a second send. The other is the operation lock,
// which the test process takes itself while the helper runs as another process in the same
// environment. In both cases the requests recorded by the server tell what was really sent.
constexpr const char* kLaunchdTaskToken = "launchd-task-token-0123456789abcdef";

class TaskLockLaunchdTest : public ::testing::Test {
protected:
    // Declared before the server, which is built from it: members are created in this order and
    // destroyed in reverse, so the home outlives the server.
    TempHome home;
    LaunchdFakeServer server{home};

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment());
        helper.ensureDirectories();
        // The helper runs read their token from this path, so it has to be in place before the
        // first command.
        writePrivatePairingToken(helper.paths().envURL(), kLaunchdTaskToken);
    }

    json run(const Arguments& args) const { return runHelperForReply(args, server.helperEnvironment()); }

    json requestsTo(const std::string& path) const { return server.control().requestsTo(path); }

    // The lock is used up after the given number of requests, and the answer scripted earlier for
    // the path applies again, so script that one first. A Retry-After of 0 keeps the real process
    // from sleeping; without the header it would wait two seconds.
    void lockTaskFile(int times) const {
        server.control().script(json::array({{{"path", "/api/tasks/a"},
                                              {"status", 503},
                                              {"headers", {{"Retry-After", "0"}}},
                                              {"json", {{"error", {{"code", "task_file_locked"}}}}},
                                              {"times", times}}}));
    }
};

TEST_F(TaskLockLaunchdTest, ALockedTaskFileIsSentAgainOnceWithTheSameTokenAndTwiceIsBusy) {
    server.control().script(json::array({{{"path", "/api/tasks/a"}, {"json", {{"task", {{"id", "a"}}}}}}}));
    lockTaskFile(1);
    const Arguments check{"task-check", "--domain", "personal", "--id", "a"};
    EXPECT_EQ(run(check)["message"], "Task marked done");
    json sent = requestsTo("/api/tasks/a");
    // The first send met the lock and the second got the standing answer.
    ASSERT_EQ(sent.size(), 2u);
    for (const json& request : sent) {
        EXPECT_EQ(request["headers"]["x-kiv-token"], kLaunchdTaskToken);
        EXPECT_EQ(request["body"], R"({"checked":true,"domain":"personal"})");
    }

    lockTaskFile(2);
    EXPECT_EQ(run(check)["message"], "Tasks file busy, try again");
    // Two requests from before and two now: after the second lock the helper gives up without a
    // third send.
    EXPECT_EQ(requestsTo("/api/tasks/a").size(), 4u);
}

TEST_F(TaskLockLaunchdTest, TheLockedChangesAreRefusedUnsentWhileAnotherProcessHoldsTheLock) {
    server.control().script(json::array({{{"path", "/api/tasks/a"}, {"json", {{"task", {{"id", "a"}}}}}},
                                         {{"path", "/api/domains"}, {"json", {{"domains", json::array()}}}}}));
    const KivControlHelper holder(server.helperEnvironment());
    {
        // Held until the end of the block. The same task-check that is refused inside succeeds
        // after it, which shows that the lock was the cause.
        const MutationLock lock(holder);
        const Arguments locked[] = {
            {"task-set-text", "--domain", "p", "--id", "a", "--text", "x"},
            {"task-set-stage", "--domain", "p", "--id", "a", "--stage", "active"},
            {"task-set-done-when", "--domain", "p", "--id", "a"},
            {"task-check", "--domain", "p", "--id", "a"},
            {"set-domains", "--name", "p"},
        };
        for (const Arguments& args : locked) {
            const json reply = run(args);
            EXPECT_EQ(reply["ok"], false) << args[0];
            EXPECT_TRUE(reply["message"].get<std::string>().starts_with("Another Kiv Control lifecycle operation"))
                << reply["message"];
        }
        // Has to stay ahead of the task-move below, which takes no lock and sends to this same
        // path.
        EXPECT_EQ(requestsTo("/api/tasks/a").size(), 0u);
        EXPECT_EQ(run({"task-move", "--id", "a", "--domain", "p", "--section", "s"})["ok"], true);
        EXPECT_EQ(run({"domains"})["ok"], true);
    }
    EXPECT_EQ(run({"task-check", "--domain", "p", "--id", "a"})["ok"], true);
}

}  // namespace
