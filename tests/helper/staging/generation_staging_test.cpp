// Staging a release into a generation folder with a stand-in npm: the command lines, the proof
// of the tarball, the folder's name and placement, the reuse of a folder in place, and what each
// failure leaves behind.

#include <regex>
#include <sys/stat.h>

#include "support/test_files.h"
#include "generations/generation_verification.h"
#include "install/npm_staging.h"
#include "stand_in_npm.h"
#include "support/helper_error_text.h"

namespace fs = std::filesystem;

namespace {

// Runs stageGeneration against an npm that succeeds unless a test scripts otherwise. GoogleTest
// builds a new fixture for each test, so folders and recorded runs start out empty, and the counts
// below cover one test's stagings only.
class GenerationStaging : public StandInNpm {
protected:
    GenerationRecord stage(const std::string& integrity) { return stageGeneration(helper(), "6.29.0", integrity); }

    // The record is dropped: tests that call this look at the error's text, then at what the
    // failed staging left on disk.
    std::string stagingFailure(const std::string& integrity) {
        return helperErrorOf([&] { stage(integrity); });
    }

};

TEST_F(GenerationStaging, ProvesInstallsAndPlacesTheReleaseUnderItsVersionAndLauncherDigest) {
    ::testing::internal::CaptureStderr();
    // Progress goes to standard error, so the capture is held around the staging call alone.
    const GenerationRecord record = stage(packedIntegrity());
    const std::string progress = ::testing::internal::GetCapturedStderr();

    const fs::path target = paths().generations() / ("6.29.0-" + launcherDigest().substr(0, 12));
    // Verifying the placed folder again must give an equal record, so the returned one has to
    // describe the final place and not the staging folder it was built in.
    EXPECT_EQ(record, verifyGeneration(helper(), target, "6.29.0", packedIntegrity()));
    EXPECT_EQ(record.path, target.string());
    EXPECT_EQ(record.launcherSHA256, launcherDigest());
    EXPECT_EQ(generationFolders(), std::vector<fs::path>{target});
    EXPECT_TRUE(stagingFolders().empty());
    EXPECT_EQ(readFile(registryArtifact(target)), "registry tarball bytes");
    EXPECT_EQ(modeOf(target), 0700);
    EXPECT_EQ(progress, "Downloading server 6.29.0…\nVerifying staged package…\n");

    const auto runs = npmRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The staging folder is gone by now, so its name can be read only from the recorded arguments:
    // in the pack run, index 4 is the value after --pack-destination. The size assertion above
    // keeps this index valid.
    const fs::path staging = runs[0][4];
    EXPECT_EQ(staging.parent_path(), paths().stagingRoot());
    EXPECT_TRUE(std::regex_match(staging.filename().string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << "the staging folder is named by a fresh UUID: " << staging;
    EXPECT_EQ(runs[0], (std::vector<std::string>{"--silent", "pack", "@orrin/ziradez-ezoduv@6.29.0",
                                                 "--pack-destination", staging.string(), "--json"}));
    // The install is given the tarball by the path registryArtifact makes, not by the name npm
    // reported.
    EXPECT_EQ(runs[1], (std::vector<std::string>{"install", "--prefix", staging.string(), "--ignore-scripts",
                                                 "--omit=dev", "--no-audit", "--no-fund",
                                                 registryArtifact(staging).string()}));
}

TEST_F(GenerationStaging, TheSameReleaseStagedAgainReusesTheFolderInPlace) {
    const GenerationRecord first = stage(packedIntegrity());
    // Nothing in the script changed, so the second staging arrives at the same launcher digest and
    // therefore at the same folder name.
    const GenerationRecord second = stage(packedIntegrity());

    EXPECT_EQ(second, first);
    EXPECT_EQ(generationFolders().size(), 1u);
    EXPECT_TRUE(stagingFolders().empty()) << "the second staging is removed";
    // Two stagings of one pack and one install each make four runs; reuse is decided only after
    // the install, when the launcher can be hashed.
    EXPECT_EQ(npmRuns().size(), 4u) << "the second staging downloads and installs as usual";
}

TEST_F(GenerationStaging, AnotherLauncherOfTheSameVersionIsAnotherGeneration) {
    const GenerationRecord first = stage(packedIntegrity());
    // Only the installed launcher changes. The tarball bytes and their integrity stay the same, so
    // the digest in the folder name is what keeps the two generations apart.
    installsLauncher("a rebuilt launcher");
    const GenerationRecord second = stage(packedIntegrity());

    EXPECT_NE(second.path, first.path);
    EXPECT_EQ(generationFolders().size(), 2u);
}

TEST_F(GenerationStaging, AVersionOfAnotherFormIsRefusedBeforeAnythingRuns) {
    // A path that climbs out of the folder, a version of two numbers and a tag: each would
    // otherwise end up in a package specifier and a folder name.
    for (const char* version : {"../../escape", "6.29", "latest"}) {
        EXPECT_EQ(helperErrorOf([&] { stageGeneration(helper(), version, packedIntegrity()); }),
                  "invalid server version");
    }
    EXPECT_TRUE(npmRuns().empty());
    EXPECT_TRUE(stagingFolders().empty());
}

TEST_F(GenerationStaging, AFailedDownloadStopsBeforeTheInstall) {
    // The tarball is still written and the JSON answer is still well formed, so exit status 1
    // alone must stop the staging.
    packs("orrin-ziradez-ezoduv-6.29.0.tgz", "registry tarball bytes", 1);
    EXPECT_EQ(stagingFailure(packedIntegrity()), "npm could not download the immutable registry artifact.");
    EXPECT_EQ(npmRuns().size(), 1u);
    EXPECT_EQ(stagingFolders().size(), 1u) << "a failed staging is left for the clean-up";
    EXPECT_TRUE(generationFolders().empty());
}

TEST_F(GenerationStaging, ATarballNameThatIsNotPlainIsNeverFollowed) {
    // npm wrote the tarball beside the staging folder and names it by a path leading there.
    packs("../escape.tgz", "registry tarball bytes", 0);
    EXPECT_EQ(stagingFailure(packedIntegrity()), "npm could not download the immutable registry artifact.");
    EXPECT_EQ(readFile(paths().stagingRoot() / "escape.tgz"), "registry tarball bytes") << "not moved";
    EXPECT_EQ(npmRuns().size(), 1u);
    EXPECT_TRUE(generationFolders().empty());
}

TEST_F(GenerationStaging, ATarballThatFailsTheIntegrityProofStaysUnderNpmsNameAndIsNotInstalled) {
    // 86 characters and "==" are the 88 that base64 needs for the 64 bytes of a SHA-512 digest.
    // The value has the right length and fails only because it is not this tarball's digest.
    const std::string otherIntegrity = "sha512-" + std::string(86, 'Z') + "==";
    EXPECT_EQ(stagingFailure(otherIntegrity), "Downloaded npm artifact failed registry SRI verification.");
    EXPECT_EQ(npmRuns().size(), 1u);
    ASSERT_EQ(stagingFolders().size(), 1u);
    // The single entry shows both halves of the order: the tarball gets its registryArtifact name
    // only after the proof, and no install has added node_modules.
    EXPECT_EQ(entriesOf(stagingFolders()[0]),
              std::vector<fs::path>{stagingFolders()[0] / "orrin-ziradez-ezoduv-6.29.0.tgz"});
    EXPECT_TRUE(generationFolders().empty());
}

TEST_F(GenerationStaging, AFailedInstallPointsAtTheLog) {
    installExits(1);
    EXPECT_EQ(stagingFailure(packedIntegrity()),
              "npm server installation failed. Open the Kiv Control log for details.");
    ASSERT_EQ(stagingFolders().size(), 1u);
    // The tarball already has its final name, since the proof and the renaming come before the
    // install.
    EXPECT_TRUE(fs::exists(registryArtifact(stagingFolders()[0])));
    EXPECT_TRUE(generationFolders().empty());
}

// npm out of space says so in its JSON answer (pack) or only by its exit status, the negated
// errno, when its output went to the log (install). The half-filled staging folder is removed at
// once: it holds the space the user is asked to free.
TEST_F(GenerationStaging, NpmOutOfSpaceAsksForFreeSpaceAndLeavesNoStaging) {
    // The leading space joins the advice to the usual sentence of the step that failed.
    const std::string advice = " There is not enough free space on this computer. Free some space, then try again.";
    // An exit status keeps only the low eight bits, so the negated errno for a full disk, -28,
    // arrives as 256 - 28 = 228.
    packs("orrin-ziradez-ezoduv-6.29.0.tgz", "registry tarball bytes", 228);
    EXPECT_EQ(stagingFailure(packedIntegrity()), "npm could not download the immutable registry artifact." + advice);
    EXPECT_TRUE(stagingFolders().empty());

    // The pack must succeed again, or the second case would stop at the download and never reach
    // the install.
    packs("orrin-ziradez-ezoduv-6.29.0.tgz", "registry tarball bytes", 0);
    installExits(228);
    EXPECT_EQ(stagingFailure(packedIntegrity()),
              "npm server installation failed. Open the Kiv Control log for details." + advice);
    EXPECT_TRUE(stagingFolders().empty());
    EXPECT_TRUE(generationFolders().empty());
}

TEST_F(GenerationStaging, AVerificationErrorIsPassedOnAndPlacesNothing) {
    // npm still exits with 0 here; only the verification of the staged folder notices the missing
    // file.
    installsNoLoader();
    EXPECT_EQ(stagingFailure(packedIntegrity()), "The staged server is incomplete (missing index.mjs).");
    // Unlike a staging that ran out of space, this one stays on disk.
    EXPECT_EQ(stagingFolders().size(), 1u);
    EXPECT_TRUE(generationFolders().empty());
}

TEST_F(GenerationStaging, AFolderInPlaceThatFailsVerificationIsNotReused) {
    const GenerationRecord first = stage(packedIntegrity());
    // The folder in place lost its tarball: the new staging passes, the folder in place does not.
    fs::remove(registryArtifact(first.path));
    // The launcher is unchanged, so the new staging is bound for the folder already in place, and
    // that folder is verified before it is reused.
    EXPECT_EQ(stagingFailure(packedIntegrity()),
              "The installed package does not match the immutable npm registry artifact.");
    EXPECT_EQ(stagingFolders().size(), 1u) << "the new staging stays";
    // The damaged folder is neither replaced nor removed by the failed attempt.
    EXPECT_EQ(generationFolders(), std::vector<fs::path>{first.path});
}

}  // namespace
