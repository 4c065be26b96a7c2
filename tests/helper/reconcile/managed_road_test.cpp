// The whole road of a managed server, each step as the application runs it: install from the
// loopback registry (kiv-launchd runs the staged server under node, the gate passes, status says
// running and managed), update to the newer release, roll back, stop, start, repair, and finally
// the recovery job, run by kiv-launchd, reconciling a restart that was killed while the server
// was drained.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "helper/install/install_fixture.h"
#include "frame/property_list.h"
#include "reconcile_fixture.h"

namespace reconciling {
namespace {

namespace fs = std::filesystem;

class ManagedRoad : public installing::InstallTest {
protected:
    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
        serveStagedGenerations();
    }

    // Runs one step and checks its sentence; the status report that comes with the reply is returned.
    json step(const Arguments& arguments, const std::string& message) {
        const auto done = runHelperWith(arguments);
        EXPECT_TRUE(done.ok()) << arguments.front() << ": " << done.program.standardOutput
                               << done.program.standardError;
        EXPECT_EQ(done.message(), message);
        settleRecoveryAgent();
        return done.reply.is_object() ? done.reply.value("details", json::object()) : json::object();
    }

    void expectServing(const json& details, const std::string& version) {
        EXPECT_EQ(details.value("running", false), true);
        EXPECT_EQ(details.value("runtimeState", ""), "managedHealthy");
        EXPECT_EQ(loadManifest(helper())->version, version);
        EXPECT_EQ(managedRuntimeDisagreement(helper()), std::nullopt);
    }

    // The server process launchd runs: node with the active generation's server entry.
    std::string serverCommandLine() const {
        const auto pid = serverPID();
        if (!pid) return "";
        std::string arguments = readFile("/proc/" + std::to_string(*pid) + "/cmdline");
        std::replace(arguments.begin(), arguments.end(), '\0', ' ');
        return arguments;
    }

    std::string recoveryLog() const { return readFile(helper().paths().helperLog()); }

    // The recovery agent as the helper wrote it keeps to the test home and its port; its runs also
    // need the test's PATH to find the stand-in programs.
    void loadRecoveryJobForTheTestHome() const {
        const fs::path plist = helper().paths().recoveryPlistURL();
        PropertyListDictionary agent = *parsePropertyList(readFile(plist)).value().dictionary();
        PropertyListDictionary variables = *agent.at("EnvironmentVariables").dictionary();
        EXPECT_EQ(variables.at("KIV_CONTROL_TEST_API_PORT"), PropertyListValue{environment().at("KIV_CONTROL_TEST_API_PORT")});
        variables["PATH"] = {environment().at("PATH")};
        agent["EnvironmentVariables"] = {variables};
        writeFile(plist, serializePropertyList({agent}, PropertyListFormat::xml).value());
        bootstrapService(helper(), plist, "the recovery job could not be loaded: ");
    }
};

TEST_F(ManagedRoad, InstallUpdateRollbackStopStartRepairAndTheRecoveryJob) {
    const json installed = step({"install", "--version", "6.29.0"}, "Kiv Glasses Server 6.29.0 installed and verified");
    expectServing(installed, "6.29.0");
    const std::string commandLine = serverCommandLine();
    EXPECT_NE(commandLine.find("node"), std::string::npos) << commandLine;
    EXPECT_NE(commandLine.find(loadManifest(helper())->generationPath + "/"), std::string::npos) << commandLine;

    expectServing(step({"update"}, "Kiv Glasses Server 6.30.1 installed and verified"), "6.30.1");
    expectServing(step({"rollback"}, "Rolled back to server 6.29.0 and verified it"), "6.29.0");

    const json stopped = step({"stop"}, "Kiv server stopped with admissions durably closed until authorized Start");
    EXPECT_EQ(stopped.value("running", true), false);
    EXPECT_FALSE(listening());
    EXPECT_TRUE(receiptOnDisk()) << "the stop's receipt keeps admissions closed";

    expectServing(step({"start"}, "Kiv server started and verified"), "6.29.0");
    expectServing(step({"repair"}, "Managed runtime repaired and verified"), "6.29.0");

    // A restart killed once its drain was granted leaves the server closed to admissions.
    Environment crashing = environment();
    crashing["KIV_CONTROL_TEST_STOP_AT_PHASE"] = "lease-saved";
    const ProgramRun crashed = runHelper({"restart"}, crashing);
    ASSERT_EQ(crashed.exitStatus, 128 + SIGKILL) << crashed.standardOutput << crashed.standardError;
    ASSERT_TRUE(receiptOnDisk());
    EXPECT_EQ(maintenanceStatus(helper())->value("/lifecycle/state"_json_pointer, ""), "draining");

    // The recovery job (its agent put back by repair) is loaded now instead of found a minute later.
    loadRecoveryJobForTheTestHome();
    const std::string reconciled = R"("message":"Interrupted lifecycle change reconciled","ok":true})";
    EXPECT_TRUE(lifecycle::eventually([&] { return recoveryLog().find(reconciled) != std::string::npos; }, 150))
        << recoveryLog();
    EXPECT_TRUE(lifecycle::eventually([&] { return !managedRuntimeDisagreement(helper()); }, 30))
        << managedRuntimeDisagreement(helper()).value_or("");

    // With nothing left to settle, its next run says so.
    settleRecoveryAgent();
    bootstrapService(helper(), helper().paths().recoveryPlistURL(), "the recovery job could not be loaded again: ");
    const std::string idle = R"("message":"Recovery check complete; no interrupted lifecycle work found","ok":true})";
    EXPECT_TRUE(lifecycle::eventually([&] { return recoveryLog().find(idle) != std::string::npos; }, 60))
        << recoveryLog();
    settleRecoveryAgent();
}

}  // namespace
}  // namespace reconciling
