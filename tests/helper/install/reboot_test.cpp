// A reboot after an install, as a user's machine goes through it: the server and the recovery agent
// run under kiv-launchd, then every supervisor and job is killed and the machine counts another
// boot. Until the login step nothing is loaded; after it the server is back as the managed agent
// with nothing the install left changed, and a second login step changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "install_fixture.h"
#include "launch/launchd_control.h"
#include "support/build_tree.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;

// An agent list of the user's own beside the two the helper writes, kept disabled.
constexpr const char* kDisabledLabel = "com.example.switched-off";

class RebootEndToEnd : public installing::InstallTest {
protected:
    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    }

    static std::string disabledLabel() { return kDisabledLabel; }
    std::string serviceTarget(const std::string& label) const { return launchDomain(helper()) + "/" + label; }

    void writeDisabledAgent() const {
        writeFile(helper().paths().plistURL().parent_path() / (disabledLabel() + ".plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>Label</key><string>" + disabledLabel() + "</string>"
                  "<key>ProgramArguments</key><array><string>/bin/sleep</string><string>30</string></array>"
                  "<key>RunAtLoad</key><true/></dict></plist>");
        ASSERT_EQ(launchctl(helper(), {"disable", serviceTarget(disabledLabel())}).code, 0);
    }

    // Every supervisor and job is killed, as at power-off, and the machine counts another boot.
    void simulateReboot() const {
        stopEveryJob(Boot::another);
        EXPECT_TRUE(lifecycle::eventually([&] { return !listening(); })) << "the server's listener outlived the reboot";
    }

    ProgramRun login() const { return runProgram(kiv_build::launchdBinary, {"login"}, environment()); }

    json statusDetails() const {
        const InstallRun status = runHelperWith({"status"});
        EXPECT_TRUE(status.ok()) << status.program.standardOutput << status.program.standardError;
        return status.reply.value("details", json::object());
    }

    // "runs = N" of the job's print; nothing when the job is not loaded.
    std::optional<int> runsOf(const std::string& target) const {
        const CommandResult printed = launchctl(helper(), {"print", target});
        std::smatch match;
        static const std::regex runs(R"(\n\truns = (\d+)\n)");
        if (printed.code != 0 || !std::regex_search(printed.output, match, runs)) return std::nullopt;
        return std::stoi(match[1]);
    }

    // The recovery agent's run after it was loaded has ended.
    void waitForRecoveryRun() const {
        EXPECT_TRUE(lifecycle::eventually([&] {
            const CommandResult printed = launchctl(helper(), {"print", recoveryServiceTarget(helper())});
            return printed.code == 0 && !readService(printed).pid && runsOf(recoveryServiceTarget(helper())) >= 1;
        })) << "the recovery agent's run never ended";
    }

    // What the install left that a reboot must not touch.
    std::map<std::string, std::string> keptFiles() const {
        const HelperPaths& paths = helper().paths();
        return {{"manifest", readFile(paths.manifestURL())},
                {"settings and pairing token", readFile(paths.envURL())},
                {"server agent", readFile(paths.plistURL())},
                {"recovery agent", readFile(paths.recoveryPlistURL())}};
    }
};

TEST_F(RebootEndToEnd, TheLoginStepBringsTheServerBackWithNothingLost) {
    serveStagedGenerations();
    const InstallRun install = runHelperWith({"install", "--version", "6.29.0"});
    ASSERT_TRUE(install.ok()) << install.program.standardOutput << install.program.standardError;
    const RuntimeManifest installed = loadManifest(helper()).value();
    writeDisabledAgent();
    waitForRecoveryRun();
    const auto kept = keptFiles();
    const auto serverBefore = serverPID();
    ASSERT_TRUE(serverBefore);

    simulateReboot();

    const json down = statusDetails();
    EXPECT_EQ(down["serviceLoaded"], false);
    EXPECT_EQ(down["recoveryLoaded"], false);
    EXPECT_EQ(down["running"], false);

    const ProgramRun first = login();
    EXPECT_EQ(first.exitStatus, 0) << first.standardError;
    EXPECT_EQ(first.standardError, "");
    ASSERT_TRUE(lifecycle::eventually([&] { return servesHealthy(installed); })) << "the server did not come back";
    waitForRecoveryRun();

    const json up = statusDetails();
    EXPECT_EQ(up["runtimeState"], "managedHealthy");
    EXPECT_EQ(up["running"], true);
    EXPECT_EQ(up["serviceLoaded"], true);
    EXPECT_EQ(up["launchAgentKind"], "kivControl");
    EXPECT_EQ(up["recoveryLoaded"], true);
    const auto serverAfter = serverPID();
    ASSERT_TRUE(serverAfter);
    EXPECT_NE(*serverAfter, *serverBefore);
    EXPECT_EQ(up["servicePID"], *serverAfter);
    EXPECT_EQ(runsOf(recoveryServiceTarget(helper())), 1) << "the recovery agent ran once after the login";
    EXPECT_EQ(loadManifest(helper())->generationID, installed.generationID);
    for (const auto& [name, bytes] : keptFiles()) EXPECT_EQ(bytes, kept.at(name)) << name;
    EXPECT_EQ(runsOf(serviceTarget(disabledLabel())), std::nullopt) << "the disabled agent was loaded";

    const ProgramRun second = login();
    EXPECT_EQ(second.exitStatus, 0) << second.standardError;
    EXPECT_EQ(serverPID(), serverAfter);
    EXPECT_EQ(runsOf(serviceTarget(KivControlHelper::label)), 1);
    EXPECT_EQ(runsOf(recoveryServiceTarget(helper())), 1);
    EXPECT_EQ(runsOf(serviceTarget(disabledLabel())), std::nullopt);
    for (const auto& [name, bytes] : keptFiles()) EXPECT_EQ(bytes, kept.at(name)) << name;
}

}  // namespace
