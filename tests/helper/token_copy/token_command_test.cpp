// The "token" subcommand from the command line: refused unless the server is a verified managed
// server, and otherwise a copy with its expiry job, the stable helper copy installed for that job,
// and a reply that carries the digest's start and the expiry but never the token.

#include <regex>

#include "frame/http_response.h"
#include "frame/property_list.h"
#include "http/loopback_http.h"
#include "state/ownership.h"
#include "support/servers/fake_server_control.h"
#include "support/servers/node_fake_process.h"
#include "support/run_program.h"
#include "support/unused_port.h"
#include "token_copy_fixture.h"
#include "support/build_tree.h"

namespace {

// Runs the helper program as a child process with the token subcommand and then looks at what the
// run left behind: the reply, the clipboard, the receipt and the jobs of kiv-launchd. The child
// and the fixture's in-process helper() share one environment, so both see the same home, port and
// display. The constructor sets the port before anything can build helper(), and SetUp picks the
// clipboard and writes the token. A test that needs a server calls startManagedServer before
// runToken, and without it nothing has been started on the port.
class TokenCommand : public TokenCopyTest {
protected:
    TokenCommand() { environment_["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port); }

    // Runs before the base destructor, so the helper and the home it points to still exist here;
    // the base then removes the expiry jobs.
    ~TokenCommand() override {
        // A server job left loaded would outlive its home folder.
        if (serverStarted_) launchctl(helper(), {"bootout", serviceTarget(helper())});
    }

    void SetUp() override {
        useRealClipboard();
        // GTEST_SKIP inside useRealClipboard returns only from that function, so SetUp has to stop
        // by itself.
        if (IsSkipped()) return;
        writeToken();
    }

    // The fake server run by kiv-launchd as the managed server's job: its program lies in the
    // support folder, as a managed generation's does, and it listens on the test port.
    void startManagedServer(const nlohmann::json& health) {
        const auto node = programOnPath("node");
        ASSERT_TRUE(node) << "the fake server needs node";
        helper().ensureDirectories();
        const std::filesystem::path program = helper().paths().support() / "fake-server.js";
        std::filesystem::create_symlink(std::filesystem::path(kiv_build::fakesFolder) / "fake-server.js", program);
        PropertyListArray arguments;
        for (const std::string& argument : {*node, program.string(), std::string("--port"), std::to_string(port)}) {
            arguments.push_back({argument});
        }
        const PropertyListDictionary agent{{"Label", {std::string(KivControlHelper::label)}},
                                           {"ProgramArguments", {arguments}},
                                           {"RunAtLoad", {true}}};
        writeFile(helper().paths().plistURL(), serializePropertyList({agent}, PropertyListFormat::xml).value());
        bootstrapService(helper(), helper().paths().plistURL(), "launchd could not start the fake server: ");
        // Set before the wait below, so that a server that was loaded but never answers is still
        // booted out.
        serverStarted_ = true;
        ASSERT_TRUE(eventually([&] { return localServerRequest(helper(), "/api/maintenance/status", {}).has_value(); }));
        FakeServerControl(port).script(nlohmann::json::array({{{"path", "/api/health"}, {"json", health}}}));
    }

    static nlohmann::json healthyHealth() {
        return {{"status", "ok"},
                {"server", "ok"},
                {"features", {{"claude", true}, {"codex", true}, {"cursor", true}}}};
    }

    ProgramRun runToken() { return runHelper({"token"}, environment_); }

    // Compares the whole reply, so an extra member, such as a receipt in the details, fails the
    // test too.
    static void expectRefused(const ProgramRun& run) {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(nlohmann::json::parse(run.standardOutput),
                  (nlohmann::json{{"ok", false},
                                  {"message", "Pairing is available only after the managed server is fully verified."},
                                  {"details", nlohmann::json::object()}}));
    }

    // Members are initialized before the constructor's body, which already reads this one.
    const int port = unusedLoopbackPort();

private:
    bool serverStarted_ = false;
};

// The refusal comes before any side effect: the earlier text stays, and not even the stable helper
// is installed.
TEST_F(TokenCommand, WithoutARunningServerNothingIsTouched) {
    setClipboard("earlier text");
    expectRefused(runToken());
    EXPECT_EQ(clipboard(), "earlier text");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().stableHelper()));
}

// Only the status differs from the healthy answer, so nothing else can be the cause of the
// refusal.
TEST_F(TokenCommand, ADegradedManagedServerIsRefused) {
    nlohmann::json degraded = healthyHealth();
    degraded["status"] = "degraded";
    startManagedServer(degraded);
    expectRefused(runToken());
    EXPECT_EQ(clipboard(), "");
    EXPECT_FALSE(std::filesystem::exists(receiptFile()));
}

TEST_F(TokenCommand, AVerifiedServerGetsTheTokenCopiedWithItsExpiryJob) {
    startManagedServer(healthyHealth());
    const auto before = std::chrono::system_clock::now();
    const ProgramRun first = runToken();
    ASSERT_EQ(first.exitStatus, 0) << first.standardOutput << first.standardError;

    const nlohmann::json reply = nlohmann::json::parse(first.standardOutput);
    const std::string digest = tokenDigest(kToken);
    EXPECT_EQ(reply.at("ok"), true);
    EXPECT_EQ(reply.at("message"), "Pairing token copied for 60 seconds");
    EXPECT_EQ(reply.at("details").at("clipboardReceipt"), digest.substr(0, 12));
    const auto expiresAt = timestamps::parseISO8601(reply.at("details").at("expiresAt").get<std::string>());
    ASSERT_TRUE(expiresAt);
    // The reply's time has whole seconds, so the lower bound is floored: a copy begun at
    // 12:00:00.7 may report 12:01:00, which is less than the unfloored 12:01:00.7.
    EXPECT_GE(*expiresAt, std::chrono::floor<std::chrono::seconds>(before) + std::chrono::seconds(60));
    EXPECT_LE(*expiresAt, std::chrono::system_clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(first.standardOutput.find(kToken), std::string::npos);
    EXPECT_EQ(first.standardError.find(kToken), std::string::npos);

    EXPECT_EQ(clipboard(), kToken);
    EXPECT_EQ(sha256(helper().paths().stableHelper()), sha256(kiv_build::helperBinary));
    const auto receipt = loadClipboardReceipt(helper());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->digest, digest);
    const auto job = printedJob(receipt->launchdLabel);
    ASSERT_TRUE(job);
    EXPECT_EQ(printedArguments(*job).at(0), helper().paths().stableHelper().string());
    EXPECT_EQ(printedArguments(*job).at(1), "expire-clipboard");
    EXPECT_EQ(job->find(kToken), std::string::npos);

    // A second copy within the minute takes the first job's place.
    const ProgramRun second = runToken();
    ASSERT_EQ(second.exitStatus, 0) << second.standardOutput << second.standardError;
    const auto replaced = loadClipboardReceipt(helper());
    ASSERT_TRUE(replaced);
    // Each copy gets a label of its own, which is what lets the checks below tell the removed job
    // from its successor.
    EXPECT_NE(replaced->launchdLabel, receipt->launchdLabel);
    EXPECT_FALSE(printedJob(receipt->launchdLabel));
    EXPECT_TRUE(printedJob(replaced->launchdLabel));
}

}  // namespace
