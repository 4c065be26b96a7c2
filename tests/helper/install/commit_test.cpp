// Finishing an interrupted switch whose candidate already serves: committed only when every sign
// says the candidate is the healthy managed server, and otherwise nothing changes at all.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "launch/launchd_control.h"
#include "switch_fixture.h"

namespace fs = std::filesystem;

namespace {

using lifecycle::json;

// Records a switch whose candidate may already be running, calls commitHealthyCandidateIfPresent
// and checks one of two outcomes. A commit returns a sentence, removes the transaction and the
// receipt and leaves the candidate serving; a refusal returns nothing and leaves the record,
// receipt, manifest and launch agent in place. The parameterised cases mostly spoil one condition
// each, and the last test covers a candidate that is already the active one. There inodeOf shows
// whether a file was replaced by a new one; it gives 0 when stat fails.
ino_t inodeOf(const fs::path& file) {
    struct stat attributes {};
    return ::stat(file.c_str(), &attributes) == 0 ? attributes.st_ino : 0;
}

// The defaults describe a refusal with the server running, so a case names only what differs. The
// hook is a plain function pointer, so its lambdas cannot capture and receive all they may change
// as arguments; null changes nothing.
struct CommitCase {
    const char* name;
    bool committed = false;
    bool serverRunning = true;
    // Changes made once the candidate runs (to the record, the disk or the fake's answers).
    void (*arrange)(const KivControlHelper&, RuntimeManifest& recordedCandidate, const FakeServerControl&) = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CommitCase& commit, std::ostream* out) { *out << commit.name; }

class CandidateCommit : public switching::SwitchTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(CandidateCommit, CommitsOnlyAHealthyManagedCandidate) {
    const CommitCase& commit = GetParam();
    const RuntimeManifest candidate = activate(makeGeneration("6.30.0"));
    // Otherwise only the launch agent file is written, which leaves a valid plist whose job is not
    // loaded.
    if (commit.serverRunning) runServer(candidate);
    else writeLaunchAgent(helper(), candidate);
    // A copy, so that a case can change what the transaction records while the candidate keeps
    // describing what really runs.
    RuntimeManifest recorded = candidate;
    if (commit.arrange) commit.arrange(helper(), recorded, control());
    // Has to follow the hook, which may have edited the recorded manifest.
    const RuntimeTransaction transaction = recordSwitch(recorded, std::nullopt);
    leaveReceipt();
    // Both files are read after the hook, because it may itself have removed or overwritten one;
    // only changes made by the commit should count.
    const std::string manifestBefore = readFile(helper().paths().manifestURL());
    const std::string agentBefore = readFile(helper().paths().plistURL());

    const auto sentence = commitHealthyCandidateIfPresent(helper(), transaction);

    if (!commit.committed) {
        EXPECT_EQ(sentence, std::nullopt);
        EXPECT_TRUE(transactionOnDisk());
        EXPECT_TRUE(receiptOnDisk());
        EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBefore);
        EXPECT_EQ(readFile(helper().paths().plistURL()), agentBefore);
        return;
    }
    EXPECT_EQ(sentence, "Interrupted update recovered: managed server 6.30.0 was already healthy and is now committed.");
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());
    // Also proves the case that deleted the manifest: the commit has to save the candidate again.
    EXPECT_EQ(loadManifest(helper()), candidate);
    EXPECT_TRUE(servesHealthy(candidate)) << "the candidate is neither stopped nor restarted";
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, CandidateCommit,
    ::testing::Values(
        CommitCase{.name = "healthyCandidate", .committed = true},
        CommitCase{.name = "withoutActiveManifestTheCandidateIsSaved", .committed = true,
                   .arrange = [](const KivControlHelper& helper, RuntimeManifest&, const FakeServerControl&) {
                       // The one change that does not prevent the commit, since the transaction
                       // still carries the candidate.
                       fs::remove(helper.paths().manifestURL());
                   }},
        CommitCase{.name = "candidateWithoutGenerationID",
                   .arrange = [](const KivControlHelper&, RuntimeManifest& recorded, const FakeServerControl&) {
                       recorded.generationID = std::nullopt;
                   }},
        CommitCase{.name = "jobNotLoaded", .serverRunning = false},
        CommitCase{.name = "launchAgentOfAnotherKind",
                   .arrange = [](const KivControlHelper& helper, RuntimeManifest&, const FakeServerControl&) {
                       // The job was loaded before this overwrite and its server still answers, so
                       // the file alone causes the refusal.
                       writeFile(helper.paths().plistURL(), "not a property list");
                   }},
        CommitCase{.name = "noLifecycleContract",
                   .arrange = [](const KivControlHelper&, RuntimeManifest&, const FakeServerControl& control) {
                       control.configure({{"status", {{"managed", false}}}});
                   }},
        CommitCase{.name = "stillDraining",
                   .arrange = [](const KivControlHelper&, RuntimeManifest&, const FakeServerControl& control) {
                       control.configure({{"status", {{"lifecycle", {{"state", "draining"}}}}}});
                   }},
        CommitCase{.name = "otherVersion",
                   .arrange = [](const KivControlHelper&, RuntimeManifest& recorded, const FakeServerControl&) {
                       // The server still reports 6.30.0, so the record and the running server
                       // disagree.
                       recorded.version = "6.30.1";
                   }},
        CommitCase{.name = "otherGeneration",
                   .arrange = [](const KivControlHelper&, RuntimeManifest& recorded, const FakeServerControl&) {
                       // The version still matches here; equal versions are not enough when the
                       // generation differs.
                       recorded.generationID = "6.30.0-ffffffffffff";
                   }},
        CommitCase{.name = "unhealthy",
                   .arrange = [](const KivControlHelper&, RuntimeManifest&, const FakeServerControl& control) {
                       control.script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", {{"status", "starting"}}}}}));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

class ActiveCandidateCommit : public switching::SwitchTest {};

TEST_F(ActiveCandidateCommit, IsCommittedWithoutRewritingAnything) {
    const RuntimeManifest candidate = activate(makeGeneration("6.30.0"));
    runServer(candidate);
    // Same generation and version, other details: the file on disk must stay exactly as it is.
    RuntimeManifest onDisk = candidate;
    // Makes the saved file differ from the recorded candidate, so writing the candidate over it
    // would show in the text comparison.
    onDisk.installedAt = "2026-04-30T08:00:00Z";
    saveManifest(helper(), onDisk);
    const std::string manifestBefore = readFile(helper().paths().manifestURL());
    // Rewriting the agent could produce identical text, which a comparison of contents would miss;
    // a new inode reveals a replaced file.
    const ino_t agentBefore = inodeOf(helper().paths().plistURL());
    const RuntimeTransaction transaction = recordSwitch(candidate, std::nullopt);
    leaveReceipt();

    EXPECT_NE(commitHealthyCandidateIfPresent(helper(), transaction), std::nullopt);

    EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBefore);
    EXPECT_EQ(inodeOf(helper().paths().plistURL()), agentBefore) << "the launch agent was not written again";
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());
}

}  // namespace
