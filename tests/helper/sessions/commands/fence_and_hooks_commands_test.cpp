// "fences", "fence-release", "session-hooks-status" and "session-hooks-install" as the real helper
// against the managed fake server: each command's reply table against scripted answers (401/403,
// 404, other statuses with and without the server's sentence, bodies that are not JSON), the bodies
// the helper sends, and the install refused while another process holds the operation lock.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "state/mutation_lock.h"
#include "support/helper_reply.h"
#include "support/servers/launchd_fake_server.h"
#include "support/run_program.h"
#include "support/short_windows.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

using nlohmann::json;

constexpr const char* kFenceToken = "fence-pairing-token-0123456789abcdef";
const json kFenceHealthy = {{"path", "/api/health"}, {"json", {{"status", "ok"}}}};

struct ExpectedCommandReply {
    json answer;  // the rule's answer fields: status and json or body
    bool ok;
    std::string message;
    json details;  // checked when not null
    // The share of the helper's waiting windows the run takes: a row that waits one out is shorter.
    ShortWindows windows{100};
};

class ServerCommands : public ::testing::Test {
protected:
    TempHome home;
    LaunchdFakeServer server{home};

    void SetUp() override {
        KivControlHelper helper(server.helperEnvironment());
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL(), kFenceToken);
        server.control().script(json::array({kFenceHealthy}));
    }

    json run(const Arguments& args) const { return runHelperForReply(args, server.helperEnvironment()); }

    // Scripts `path` to answer once with each case's answer and checks the reply.
    void expectReplies(const Arguments& args, const std::string& path, const std::vector<ExpectedCommandReply>& cases) {
        for (const ExpectedCommandReply& expected : cases) {
            json rule = expected.answer;
            rule["path"] = path;
            rule["times"] = 1;
            server.control().script(json::array({rule}));
            const json reply = runHelperForReply(args, expected.windows.applied(server.helperEnvironment()));
            EXPECT_EQ(reply["ok"], expected.ok) << expected.answer.dump();
            EXPECT_EQ(reply["message"], expected.message) << expected.answer.dump();
            if (!expected.details.is_null()) {
                EXPECT_EQ(reply["details"], expected.details) << expected.answer.dump();
            }
        }
    }

    json requestsTo(const std::string& path) const { return server.control().requestsTo(path); }
};

TEST_F(ServerCommands, FencesPassOnAnArrayOfObjectsOrNothing) {
    const json fence{{"target", "claude:abc"}, {"since", "2026-08-27T10:00:00Z"}};
    expectReplies({"fences"}, "/api/agent-sessions/fences",
                  {
                      {{{"json", {{"fences", {fence}}, {"degraded", true}}}}, true, "Fences ready",
                       {{"fences", {fence}}, {"degraded", true}}},
                      {{{"json", json::object()}}, true, "Fences ready", {{"fences", json::array()}, {"degraded", false}}},
                      {{{"json", {{"fences", {fence, "stray"}}, {"degraded", "yes"}}}}, true, "Fences ready",
                       {{"fences", json::array()}, {"degraded", false}}},
                      {{{"status", 503}, {"json", {{"message", "Fences are loading"}}}}, false, "Fences are loading",
                       json::object()},
                      {{{"status", 502}, {"json", {{"error", "upstream"}}}}, false, "upstream", json::object()},
                      {{{"status", 503}, {"json", {{"note", 1}}}}, false, "Request failed (503)", json::object()},
                      {{{"status", 404}, {"body", "<html>"}}, false, "Request failed (404)", json::object()},
                      {{{"status", 401}, {"json", {{"message", "nope"}}}}, false, "Unauthorized", json::object()},
                      {{{"status", 403}}, false, "Unauthorized", json::object()},
                      {{{"body", "not json"}}, false, "Server stopped", json::object()},
                  });
    EXPECT_EQ(requestsTo("/api/agent-sessions/fences")[0]["headers"]["x-kiv-token"], kFenceToken);
}

TEST_F(ServerCommands, FenceReleaseRepliesByStatusAndPassesOnThePreview) {
    const json preview{{"thread", "abc"}, {"turns", 2}};
    const std::string target = " claude:ABC ";
    expectReplies({"fence-release", "--target", target}, "/api/agent-sessions/fences/release",
                  {
                      {{{"status", 400}, {"json", {{"preview", preview}, {"reason", "confirm"}}}}, true,
                       "Confirmation required",
                       {{"released", false}, {"reason", "confirm"}, {"confirmationRequired", true}, {"preview", preview},
                        {"target", target}}},
                      {{{"json", {{"released", true}}}}, true, "Fence released",
                       {{"released", true}, {"reason", ""}, {"confirmationRequired", false},
                        {"preview", json::object()}, {"target", target}}},
                      {{{"status", 500}, {"json", {{"released", true}}}}, true, "Fence released", nullptr},
                      {{{"json", {{"released", false}}}}, true,
                       "The server could not durably release it \u2014 the thread is still fenced", nullptr},
                      {{{"status", 500}, {"json", {{"preview", "text"}}}}, true,
                       "The server could not durably release it \u2014 the thread is still fenced",
                       {{"released", false}, {"reason", ""}, {"confirmationRequired", false},
                        {"preview", json::object()}, {"target", target}}},
                      {{{"status", 404}, {"json", json::object()}}, true, "That fence is no longer on record", nullptr},
                      {{{"status", 409}, {"json", {{"reason", "turn_in_flight"}}}}, false, "turn_in_flight", nullptr},
                      {{{"status", 409}, {"json", {{"message", "ignored"}}}}, false, "Request failed (409)", nullptr},
                      {{{"status", 404}, {"body", "gone"}}, false, "Server stopped", nullptr},
                      {{{"status", 403}, {"json", {{"released", true}}}}, false, "Unauthorized", nullptr},
                  });
    const json sent = requestsTo("/api/agent-sessions/fences/release");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["method"], "POST");
    EXPECT_EQ(sent[0]["body"], json({{"target", target}}).dump());
    EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json");

    // The bare flag counts wherever it stands; the value is required.
    server.control().script(json::array({{{"path", "/api/agent-sessions/fences/release"}, {"json", {{"released", true}}}}}));
    EXPECT_EQ(run({"fence-release", "--confirm", "--target", "t1"})["message"], "Fence released");
    EXPECT_EQ(json::parse(requestsTo("/api/agent-sessions/fences/release").back()["body"].get<std::string>()),
              (json{{"target", "t1"}, {"confirm", true}}));
    EXPECT_EQ(run({"fence-release"})["message"], "--target is required");
    EXPECT_EQ(run({"fence-release", "--target", "--confirm"})["message"], "--target is required");
}

TEST_F(ServerCommands, HooksStatusTellsAbsentSilentAndBrokenServersApart) {
    expectReplies(
        {"session-hooks-status"}, "/api/session-hooks/status",
        {
            {{{"json", {{"sessionHooks", {{"state", "installed"}, {"installed", true}, {"enabled", true}, {"signals", 3}}}}}},
             true, "Hooks status",
             {{"state", "installed"}, {"installed", true}, {"enabled", true}, {"signals", 3}, {"scriptOutdated", false}}},
            {{{"json", {{"installed", true}, {"script_outdated", true}, {"signals", "3"}}}}, true, "Hooks status",
             {{"state", "missing"}, {"installed", true}, {"enabled", false}, {"signals", 0}, {"scriptOutdated", true}}},
            {{{"status", 500}, {"json", {{"installed", true}}}}, true, "Hooks status unavailable",
             {{"state", "unreachable"}, {"http", 500}}},
            {{{"body", "[]"}}, true, "Hooks status unavailable", {{"state", "unreachable"}, {"http", 200}}},
            {{{"status", 404}}, true, "Hooks route absent", {{"state", "route_absent"}}},
            {{{"status", 401}}, false, "Unauthorized", json::object()},
            {{{"hang", true}, {"status", 200}}, true, "Server did not answer", {{"state", "unreachable"}}, ShortWindows{10}},
        });
}

TEST_F(ServerCommands, HooksInstallConfirmsWithAFreshStatus) {
    const std::string install = "/api/session-hooks/install";
    const json installedStatus{{"path", "/api/session-hooks/status"}, {"json", {{"sessionHooks", {{"installed", true}}}}}};
    server.control().script(json::array({installedStatus}));
    expectReplies({"session-hooks-install"}, install,
                  {
                      {{{"json", {{"ok", true}, {"backupPath", "/tmp/settings.bak"}}}}, true, "Hooks installed",
                       {{"changed", true}, {"backupPath", "/tmp/settings.bak"}, {"state", "installed"}}},
                      {{{"json", {{"ok", true}, {"changed", false}}}}, true, "Hooks installed",
                       {{"changed", false}, {"backupPath", ""}, {"state", "installed"}}},
                      {{{"json", {{"ok", false}, {"reason", "settings_locked"}}}}, false,
                       "Hooks install refused: settings_locked", nullptr},
                      {{{"status", 500}, {"body", "oops"}}, false, "Hooks install refused: install_failed", nullptr},
                      {{{"json", {{"ok", "true"}}}}, false, "Hooks install refused: install_failed", nullptr},
                      {{{"status", 404}}, false,
                       "This server has no hooks route. Update the Kiv server to 6.48.0 or later.", nullptr},
                      {{{"status", 403}}, false, "Unauthorized", nullptr},
                  });
    const json sent = requestsTo(install);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["method"], "POST");
    EXPECT_EQ(sent[0]["body"], "{}");

    const json accepted{{"path", install}, {"json", {{"ok", true}}}};
    server.control().script(json::array({accepted, {{"path", "/api/session-hooks/status"},
                                                    {"json", {{"sessionHooks", {{"installed", false}}}}}}}));
    EXPECT_EQ(run({"session-hooks-install"})["message"],
              "Hooks were written but the server does not report them installed");
    server.control().script(json::array({{{"path", "/api/session-hooks/status"}, {"status", 500}, {"json", json::object()}}}));
    EXPECT_EQ(run({"session-hooks-install"})["message"],
              "Hooks were written but the server did not answer the status check");
}

TEST_F(ServerCommands, HooksInstallWaitsForNoOtherOperation) {
    server.control().script(json::array({{{"path", "/api/session-hooks/install"}, {"json", {{"ok", true}}}}}));
    const std::size_t before = requestsTo("/api/session-hooks/install").size();
    KivControlHelper holder(server.helperEnvironment());
    withMutationLock(holder, [&] {
        const json reply = run({"session-hooks-install"});
        EXPECT_EQ(reply["message"],
                  "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the "
                  "current helper exits.");
    });
    EXPECT_EQ(requestsTo("/api/session-hooks/install").size(), before);
    // The status never waits for the lock.
    withMutationLock(holder, [&] { EXPECT_EQ(run({"session-hooks-status"})["ok"], true); });
}

TEST(StoppedServerCommands, EveryServerCommandSaysServerStopped) {
    TempHome home;
    Environment environment = home.environment();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    for (const Arguments& args : std::vector<Arguments>{{"fences"},
                                                        {"fence-release", "--target", "x"},
                                                        {"session-hooks-status"},
                                                        {"session-hooks-install"}}) {
        const ProgramRun run = runHelper(args, environment);
        EXPECT_EQ(run.exitStatus, 1) << args[0];
        EXPECT_EQ(json::parse(run.standardOutput)["message"], "Server stopped") << args[0];
    }
}

}  // namespace
