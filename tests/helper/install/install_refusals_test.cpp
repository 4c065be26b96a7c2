// What stops an install before anything is staged, in the order the user meets it: the work
// folder, an unfinished switch of any writer, then a server the helper cannot own.

#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"
#include "support/servers/node_fake_process.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;
using installing::kNeedsRepair;

// Runs the helper program in states that must stop an install, update or adoption early, and
// checks the message and that nothing was staged. Several tests set up two faults at once, so the
// message shows which check comes first: the work folder is judged before an unfinished
// transaction. The list of generations is taken after the setup, because the setup creates
// generations of its own.
constexpr const char* kNoFolder = "Selected work folder does not exist.";

class InstallRefusal : public installing::InstallTest {
protected:
    // Records an ordinary switch and then saves it again under the wanted phase. It also creates a
    // generation folder, so take any snapshot of the folders afterwards.
    void leaveTransaction(const std::string& phase) const {
        const RuntimeManifest candidate = manifestFor(makeGeneration("6.30.0"));
        RuntimeTransaction transaction = recordSwitch(candidate, std::nullopt);
        transaction.phase = phase;
        saveTransaction(helper(), transaction);
    }

    // Refused before staging: nothing new among the generations, nothing left in staging.
    void expectNothingStaged(const InstallRun& run, const std::set<std::string>& generationsBefore) const {
        EXPECT_EQ(run.program.exitStatus, 1);
        // The fallback is null, which differs from an empty object, so a reply without details
        // fails too.
        EXPECT_EQ(run.reply.value("details", json()), json::object());
        EXPECT_EQ(generationFolders(), generationsBefore);
        EXPECT_TRUE(fs::is_empty(helper().paths().stagingRoot()));
        // This is the first progress line of a staging run, so its absence shows that the refusal
        // came before the release was looked up.
        EXPECT_EQ(run.program.standardError.find("Resolving npm release…"), std::string::npos);
    }

    std::string missingFolder() const { return (home.path() / "no-such-workspace").string(); }
};

class TransactionOfAnyWriter : public InstallRefusal, public ::testing::WithParamInterface<const char*> {};

TEST_P(TransactionOfAnyWriter, RefusesBeforeStaging) {
    leaveTransaction(GetParam());
    const auto before = generationFolders();

    const InstallRun run = runHelperWith({"install", "--version", "6.29.0"});

    EXPECT_EQ(run.message(), kNeedsRepair);
    expectNothingStaged(run, before);
    EXPECT_TRUE(transactionOnDisk());
}

// The phases of provider and work folder changes block an install just as those of an update do.
INSTANTIATE_TEST_SUITE_P(Phases, TransactionOfAnyWriter,
                         ::testing::Values("staged", "switching", "rollback", "provider_env_switching",
                                           "workdir_staged"));

TEST_F(InstallRefusal, ABadWorkFolderIsReportedBeforeTheTransaction) {
    leaveTransaction("staged");
    // Both faults are present, and the folder's message has to win.
    const InstallRun run = runHelperWith({"install", "--workdir", missingFolder()});
    EXPECT_EQ(run.message(), kNoFolder);
}

TEST_F(InstallRefusal, UpdateValidatesTheActiveWorkFolderFirst) {
    RuntimeManifest active = activate(makeGeneration("6.29.0"));
    // The folder is bad only in the saved manifest; update takes it from there without any
    // argument.
    active.workDirectory = missingFolder();
    saveManifest(helper(), active);
    leaveTransaction("staged");
    const auto before = generationFolders();

    const InstallRun update = runHelperWith({"update"});
    EXPECT_EQ(update.message(), kNoFolder);
    expectNothingStaged(update, before);

    // Without --workdir the install passes over a folder that no longer validates.
    EXPECT_EQ(runHelperWith({"install"}).message(), kNeedsRepair);
}

TEST_F(InstallRefusal, AServerListeningWithoutItsJobIsRefused) {
    // Listens on the managed port without a launchd job, which is what makes the helper treat it
    // as a server it does not own.
    NodeFakeProcess foreground("fake-server.js", {"--port", std::to_string(port)});
    const auto before = generationFolders();

    const InstallRun run = runHelperWith({"install"});

    EXPECT_EQ(run.message(), "Ports " + std::to_string(port) +
                                 "/3143 are owned by a foreground or orphan server. Stop it manually before "
                                 "installing Kiv Control.");
    expectNothingStaged(run, before);
    EXPECT_FALSE(transactionOnDisk());
}

TEST_F(InstallRefusal, AdoptionRequiresTheRecognisedLegacyAgent) {
    // The helper's own agent, even with nothing running, is not the legacy shape.
    writeLaunchAgent(helper(), manifestFor(makeGeneration("6.29.0")));
    const auto before = generationFolders();

    const InstallRun run = runHelperWith({"adopt"});

    EXPECT_EQ(run.message(), "Adoption requires the exact recognized legacy LaunchAgent shape.");
    expectNothingStaged(run, before);
}

}  // namespace
