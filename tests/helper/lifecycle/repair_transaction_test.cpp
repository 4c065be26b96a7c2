// Repair of a generation switch a crash left behind: the record on disk decides, whatever its
// phase. A candidate already serving healthy is committed as it runs; otherwise the previous
// server comes back, verified. The crashes are real: the test-only crash switch kills the helper
// right after the step it names was persisted.

#include <gtest/gtest.h>

#include "managed_runtime_fixture.h"
#include "text/timestamps.h"

namespace lifecycle {
namespace {

class InterruptedSwitch : public ManagedRuntimeTest {
protected:
    InterruptedSwitch() : older(makeGeneration("6.29.0")), newer(makeGeneration("6.30.0")) {}

    // A rollback from the newer to the older generation, killed right after `point`.
    ProgramRun rollbackCrashingAt(const std::string& point) const {
        return run("rollback", {{"KIV_CONTROL_TEST_STOP_AT_PHASE", point}}).program;
    }

    HelperRun repairExpectingProgress() const {
        const HelperRun repaired = run("repair");
        EXPECT_EQ(repaired.program.standardError.rfind("Inspecting managed runtime…\nRecovering an interrupted update…\n", 0),
                  0u)
            << repaired.program.standardError;
        return repaired;
    }

    void expectSettled() const {
        EXPECT_FALSE(std::filesystem::exists(helper().paths().transactionURL()));
        EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    }

    const GenerationRecord older;
    const GenerationRecord newer;
};

TEST_F(InterruptedSwitch, ARollbackKilledAfterRecordingItselfIsUndone) {
    const RuntimeManifest original = activate(newer, {older});
    runServer(original);

    const ProgramRun crashed = rollbackCrashingAt("rollback");

    EXPECT_NE(crashed.exitStatus, 0);
    EXPECT_TRUE(crashed.standardOutput.empty());
    const auto left = loadTransaction(helper());
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->phase, "rollback");
    EXPECT_EQ(left->previous, original);
    EXPECT_EQ(left->candidate.generationPath, older.path);
    // The lease was committed before the record: the old server is draining for the switch.
    ASSERT_TRUE(loadMaintenanceLease(helper()).has_value());
    EXPECT_EQ(loadMaintenanceLease(helper())->operationKind, "server_rollback");

    const HelperRun repaired = repairExpectingProgress();

    ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_EQ(repaired.message(), "The previous server 6.30.0 was restored and verified.");
    EXPECT_EQ(loadManifest(helper()), original);
    EXPECT_TRUE(servesHealthy(original));
    expectSettled();
}

TEST_F(InterruptedSwitch, ARollbackKilledAfterTheReleaseIsCommittedAsItRuns) {
    runServer(activate(newer, {older}));

    const ProgramRun crashed = rollbackCrashingAt("lease-released");

    EXPECT_NE(crashed.exitStatus, 0);
    const auto left = loadTransaction(helper());
    ASSERT_TRUE(left.has_value());
    const RuntimeManifest candidate = left->candidate;
    ASSERT_TRUE(servesHealthy(candidate));
    const auto pid = serverPID();

    const HelperRun repaired = repairExpectingProgress();

    ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_EQ(repaired.message(),
              "Interrupted update recovered: managed server 6.29.0 was already healthy and is now committed.");
    EXPECT_EQ(loadManifest(helper()), candidate);
    EXPECT_EQ(serverPID(), pid);
    expectSettled();
}

// An install killed once its candidate was serving, before it cleared its "switching" record.
TEST_F(InterruptedSwitch, ASwitchingRecordWhoseCandidateServesHealthyIsCommitted) {
    const RuntimeManifest candidate = manifestFor(newer, {older});
    runServer(candidate);
    // On disk the previous runtime is still the active one; launchd already runs the candidate.
    const RuntimeManifest previous = activate(older);
    writeLaunchAgent(helper(), previous);
    saveTransaction(helper(), RuntimeTransaction{.previous = previous,
                                                 .candidate = candidate,
                                                 .phase = "switching",
                                                 .startedAt = timestamps::iso8601UTC(helper().clock().now())});
    const auto pid = serverPID();

    const HelperRun repaired = repairExpectingProgress();

    ASSERT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
    EXPECT_EQ(repaired.message(),
              "Interrupted update recovered: managed server 6.30.0 was already healthy and is now committed.");
    EXPECT_EQ(loadManifest(helper()), candidate);
    EXPECT_EQ(serverPID(), pid);
    EXPECT_NE(readFile(helper().paths().plistURL()).find(newer.path), std::string::npos);
    EXPECT_EQ(readFile(helper().paths().plistURL()).find(older.path), std::string::npos);
    expectSettled();
}

}  // namespace
}  // namespace lifecycle
