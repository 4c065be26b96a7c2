// Install and update end to end, as the application runs them: real npm stages the release from the
// loopback registry, kiv-launchd runs the staged server, and the successor must pass the health
// gate under the real clock. Slow (npm, node start-ups, a minute-long gate): kept to a few runs.

#include <gtest/gtest.h>

#include <filesystem>

#include "install_fixture.h"
#include "launch/launchd_control.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;
using installing::inOrder;

class InstallEndToEnd : public installing::InstallTest {
protected:
    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    }

    // The staged folder of `version` among the generations.
    std::string folderOf(const RuntimeManifest& manifest) const {
        return fs::path(manifest.generationPath).filename().string();
    }

    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> paths;
        for (const json& request : control().requests()) paths.push_back(request.at("path"));
        return paths;
    }
};

TEST_F(InstallEndToEnd, AFirstInstallThenAnUpdateToTheNewestRelease) {
    serveStagedGenerations();

    const InstallRun first = runHelperWith({"install", "--version", "6.29.0"});

    ASSERT_TRUE(first.ok()) << first.program.standardOutput << first.program.standardError;
    EXPECT_EQ(first.message(), "Kiv Glasses Server 6.29.0 installed and verified");
    EXPECT_TRUE(first.reply.at("details").contains("runtimeState"));
    EXPECT_TRUE(inOrder(first.program.standardError,
                        {"Resolving npm release…", "Downloading server 6.29.0…", "Verifying staged package…",
                         "openssl could not generate an HTTPS certificate; HTTP only.", "Starting managed server…",
                         "Starting candidate server…", "Proving Claude (up to 45s)…"}))
        << first.program.standardError;
    const RuntimeManifest installed = loadManifest(helper()).value();
    EXPECT_EQ(installed.version, "6.29.0");
    EXPECT_EQ(installed.retainedGenerations.value_or(std::vector<GenerationRecord>{}), std::vector<GenerationRecord>{});
    EXPECT_EQ(generationFolders(), std::set<std::string>{folderOf(installed)});
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());
    EXPECT_TRUE(servesHealthy(installed));

    settleRecoveryAgent();
    const InstallRun update = runHelperWith({"update"});

    ASSERT_TRUE(update.ok()) << update.program.standardOutput << update.program.standardError;
    EXPECT_EQ(update.message(), "Kiv Glasses Server 6.30.1 installed and verified");
    const RuntimeManifest updated = loadManifest(helper()).value();
    EXPECT_EQ(updated.version, "6.30.1");
    EXPECT_EQ(updated.retainedGenerations, std::vector<GenerationRecord>{currentGenerationRecord(installed)});
    EXPECT_EQ(generationFolders(), (std::set<std::string>{folderOf(updated), folderOf(installed)}));
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(receiptOnDisk());
    EXPECT_TRUE(servesHealthy(updated));
    // The successor was handed the old server's drain, adopted it and opened admissions again.
    const std::vector<std::string> paths = requestedPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/api/maintenance/drain/adopt"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/api/maintenance/drain/release"), paths.end());
}

TEST_F(InstallEndToEnd, ACandidateOfAnotherGenerationIsRemovedAgain) {
    // Every boot of the staged server claims a generation the manifest does not name.
    serveStagedGenerations({{"generationId", "6.29.0-ffffffffffff"}});
    const std::string inPlace = R"({"adoptedAt":"2026-04-30T08:00:00Z","plistPath":"/somewhere"})";
    writeFile(helper().paths().inPlaceURL(), inPlace);

    // The candidate never passes, so the run waits out its health gate: a fifth of the minute.
    const InstallRun run = runHelperWith({"install", "--version", "6.29.0"}, ShortWindows{20}.applied({}));

    EXPECT_EQ(run.program.exitStatus, 1);
    EXPECT_EQ(run.message(), "Update failed. No prior managed generation existed; the failed candidate was stopped and "
                             "removed. Original error: Managed server verification timed out: server generation does "
                             "not match the activated manifest.");
    EXPECT_TRUE(inOrder(run.program.standardError,
                        {"Starting managed server…", "Candidate failed; restoring the previous runtime…"}));
    EXPECT_EQ(readFile(helper().paths().inPlaceURL()), inPlace) << "in-place management is put back";
    EXPECT_FALSE(fs::exists(helper().paths().manifestURL()));
    EXPECT_FALSE(fs::exists(helper().paths().plistURL()));
    EXPECT_EQ(generationFolders(), std::set<std::string>{});
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_FALSE(serviceLoaded(helper()));
    EXPECT_FALSE(listening());
}

TEST_F(InstallEndToEnd, ARefusedLeaseLeavesTheRunningServerAsItWas) {
    const RuntimeManifest active = activate(makeGeneration("6.29.0"));
    runServer(active);
    control().configure({{"drainRefusal", 503}});
    const std::string manifestBefore = readFile(helper().paths().manifestURL());
    const std::string agentBefore = readFile(helper().paths().plistURL());

    const InstallRun run = runHelperWith({"install"});

    EXPECT_EQ(run.message(), "The server refused to commit the credentialed maintenance gate.");
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBefore);
    EXPECT_EQ(readFile(helper().paths().plistURL()), agentBefore);
    EXPECT_TRUE(servesHealthy(active));
    EXPECT_EQ(run.program.standardError.find("Starting managed server…"), std::string::npos);
}

// A stopped server stays closed until the generation it was stopped at starts again and opens it:
// an install of another one says so before it touches anything, and names what opens it, whether
// the application's data is still there or was removed since (the receipt names the version; one
// an earlier release wrote names generations only).
struct StoppedServerCase {
    const char* name;
    bool applicationRemoved;
    const char* refusal;
    bool receiptOfAnEarlierRelease = false;
};

void PrintTo(const StoppedServerCase& stoppedCase, std::ostream* out) { *out << stoppedCase.name; }

class InstallOverAStoppedServer : public InstallEndToEnd, public ::testing::WithParamInterface<StoppedServerCase> {};

TEST_P(InstallOverAStoppedServer, NamesWhatOpensItBeforeTouchingAnything) {
    runServer(activate(makeGeneration("6.29.0")));
    const auto stopped = run("stop");
    ASSERT_TRUE(stopped.ok()) << stopped.program.standardOutput;
    if (GetParam().receiptOfAnEarlierRelease) {
        json receipt = json::parse(readFile(helper().paths().maintenanceLeaseURL()));
        ASSERT_EQ(receipt.value("sourceServerVersion", ""), "6.29.0");
        receipt.erase("sourceServerVersion");
        writeFile(helper().paths().maintenanceLeaseURL(), receipt.dump());
    }
    if (GetParam().applicationRemoved) {
        fs::remove_all(helper().paths().support());
        fs::remove(helper().paths().plistURL());
    }
    const std::string manifestBefore = readFile(helper().paths().manifestURL());

    const InstallRun install = runHelperWith({"install"});

    EXPECT_EQ(install.message(), GetParam().refusal);
    EXPECT_FALSE(transactionOnDisk());
    EXPECT_TRUE(receiptOnDisk());
    EXPECT_EQ(readFile(helper().paths().manifestURL()), manifestBefore);
    EXPECT_EQ(install.program.standardError.find("Starting managed server…"), std::string::npos);
    EXPECT_FALSE(listening());
    if (!GetParam().applicationRemoved) {
        const auto started = run("start");
        EXPECT_EQ(started.message(), "Kiv server started and verified") << started.program.standardError;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallOverAStoppedServer,
    ::testing::Values(StoppedServerCase{"stoppedAtTheActiveVersion", false,
                                        "The server was stopped at 6.29.0, and only that version can open its "
                                        "admissions again. Choose Start, then try again."},
                      StoppedServerCase{"applicationRemovedSince", true,
                                        "The server was stopped at 6.29.0, and only that version can open its "
                                        "admissions again. Install 6.29.0 first, then try again."},
                      StoppedServerCase{"applicationRemovedSinceAStopOfAnEarlierRelease", true,
                                        "The server was stopped while another version ran, and only that version "
                                        "can open its admissions again. Install that version first, then try again.",
                                        true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
