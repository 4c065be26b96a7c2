// Rollback through the helper program: the first retained generation becomes the running, verified
// server and the one rolled back from is retained in its place; a successor that fails the gate
// puts the previous server back.

#include <gtest/gtest.h>

#include "managed_runtime_fixture.h"

namespace lifecycle {
namespace {

// Reduces retained generations to their folder paths in order, so a comparison checks count, order
// and identity at once. An absent list yields an empty vector, the same as a present but empty
// one. The copy made by value_or lives until the loop ends.
std::vector<std::string> pathsOf(const std::optional<std::vector<GenerationRecord>>& generations) {
    std::vector<std::string> paths;
    for (const GenerationRecord& generation : generations.value_or(std::vector<GenerationRecord>{})) {
        paths.push_back(generation.path);
    }
    return paths;
}

// Two rollbacks in a row, the second starting from the state the first left on disk.
TEST_F(ManagedRuntimeTest, RollbackReturnsToTheRetainedGenerationAndASecondRollbackComesBack) {
    const GenerationRecord older = makeGeneration("6.29.0");
    const GenerationRecord newer = makeGeneration("6.30.0");
    // Rollback takes its target from the retained list, so the older generation has to be in the
    // saved manifest before the command runs.
    const RuntimeManifest original = activate(newer, {older});
    runServer(original);

    const HelperRun first = run("rollback");

    ASSERT_TRUE(first.ok()) << first.program.standardOutput << first.program.standardError;
    EXPECT_EQ(first.message(), "Rolled back to server 6.29.0 and verified it");
    const auto rolledBack = loadManifest(helper());
    ASSERT_TRUE(rolledBack.has_value());
    EXPECT_EQ(rolledBack->generationPath, older.path);
    EXPECT_EQ(rolledBack->desiredState, "running");
    // The two generations swap places: 6.29.0 is active and 6.30.0 is the sole retained entry,
    // which makes it the next rollback's target.
    EXPECT_EQ(pathsOf(rolledBack->retainedGenerations), std::vector<std::string>{newer.path});
    EXPECT_TRUE(servesHealthy(*rolledBack));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().transactionURL()));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
    // The second rollback starts its server from this folder, so a manifest entry alone would not
    // be enough.
    EXPECT_TRUE(std::filesystem::exists(newer.path));

    const HelperRun second = run("rollback");

    ASSERT_TRUE(second.ok()) << second.program.standardOutput << second.program.standardError;
    EXPECT_EQ(second.message(), "Rolled back to server 6.30.0 and verified it");
    const auto returned = loadManifest(helper());
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(returned->generationPath, newer.path);
    EXPECT_EQ(returned->generationID, original.generationID);
    EXPECT_EQ(pathsOf(returned->retainedGenerations), std::vector<std::string>{older.path});
    EXPECT_TRUE(servesHealthy(*returned));
}

TEST_F(ManagedRuntimeTest, ARollbackWhoseTargetFailsTheGateRestoresThePreviousServer) {
    // The files are complete and pass verification when the generation is made; only the health
    // reply its server gives once running reports the Whisper failure.
    const GenerationRecord broken = makeGeneration("6.29.0", whisperFailedHealth());
    const RuntimeManifest original = activate(makeGeneration("6.30.0"), {broken});
    runServer(original);

    const HelperRun rolledBack = run("rollback");

    // The command still exits with 1 although the restoration succeeded, because the requested
    // rollback did not happen.
    EXPECT_EQ(rolledBack.program.exitStatus, 1);
    EXPECT_EQ(rolledBack.message(),
              "Rollback failed. The previous server 6.30.0 was restored and verified. Original error: Managed server "
              "verification failed: Local Whisper failed: model missing.");
    EXPECT_EQ(loadManifest(helper()), original);
    // This requires the accepting state as well as a matching generation, so a restored server
    // that was still draining would not pass.
    EXPECT_TRUE(servesHealthy(original));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().transactionURL()));
    EXPECT_FALSE(std::filesystem::exists(helper().paths().maintenanceLeaseURL()));
}

}  // namespace
}  // namespace lifecycle
