// Restart and restart-whisper through the helper program: each drains the running server under a
// lease, has launchd start a new process, and counts only once that process passed the gate and
// released the operation. Neither touches the manifest or the launch agent.

#include <gtest/gtest.h>

#include "managed_runtime_fixture.h"

namespace lifecycle {
namespace {

TEST_F(ManagedRuntimeTest, RestartAndRestartWhisperEachLeaveANewVerifiedProcess) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    const std::string manifestBytes = readFile(helper().paths().manifestURL());
    const std::string agent = readFile(helper().paths().plistURL());
    const auto first = serverPID();

    const HelperRun restarted = run("restart");

    ASSERT_TRUE(restarted.ok()) << restarted.program.standardOutput << restarted.program.standardError;
    EXPECT_EQ(restarted.message(), "Kiv server restarted and verified");
    EXPECT_NE(restarted.program.standardError.find("Provider proof: Claude"), std::string::npos)
        << restarted.program.standardError;
    const auto second = serverPID();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second, first);
    EXPECT_TRUE(servesHealthy(manifest));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));

    const HelperRun whisper = run("restart-whisper");

    ASSERT_TRUE(whisper.ok()) << whisper.program.standardOutput << whisper.program.standardError;
    EXPECT_EQ(whisper.message(), "Server and local Whisper restarted safely");
    EXPECT_NE(serverPID(), second);
    EXPECT_TRUE(servesHealthy(manifest));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBytes);
    EXPECT_EQ(readFile(helper().paths().plistURL()), agent);
}

// A successor that never proves itself leaves the operation committed: the server stays drained
// and the receipt stays for reconcile, rather than reopening admissions to an unverified server.
TEST_F(ManagedRuntimeTest, ARestartWhoseSuccessorFailsTheGateKeepsTheReceipt) {
    const RuntimeManifest manifest = activate(makeGeneration("6.30.0"));
    runServer(manifest);
    // The job's next process is a server whose local Whisper fails at start.
    writeFile(runtimePaths(manifest.generationPath).server, serverEntry(port, whisperFailedHealth()));

    const HelperRun restarted = run("restart");

    EXPECT_EQ(restarted.program.exitStatus, 1);
    EXPECT_EQ(restarted.message(), "Managed server verification failed: Local Whisper failed: model missing.");
    const auto receipt = loadMaintenanceLease(helper());
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->operationKind, "server_restart");
    const auto status = maintenanceStatus(helper());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->value("/lifecycle/state"_json_pointer, ""), "draining");
}

}  // namespace
}  // namespace lifecycle
