// The golden install replies that the application's controller tests read: the real helper's
// answers to a staging of the golden feed's build and to a launch with nothing pending equal the
// fixtures once the test home's own path is written as the fixtures' "/tmp/kiv-test".

#include <gtest/gtest.h>

#include <fstream>

#include "support/run_program.h"
#include "support/temp_home.h"
#include "test_update_signing.h"
#include "update_archives.h"
#include "support/build_tree.h"

namespace {

using nlohmann::json;

json installGoldenFixture(const std::string& name) {
    std::ifstream file(std::string(kiv_build::fixturesFolder) + "/" + name);
    return json::parse(file);
}

// The value with every mention of the test home written as the fixtures' home.
void installGoldenRehome(json& value, const std::string& home) {
    if (value.is_string()) {
        auto text = value.get<std::string>();
        for (auto at = text.find(home); at != std::string::npos; at = text.find(home, at)) {
            text.replace(at, home.size(), "/tmp/kiv-test");
        }
        value = text;
    } else if (value.is_structured()) {
        for (auto& member : value) installGoldenRehome(member, home);
    }
}

json installGoldenReply(const ProgramRun& run, const TempHome& home) {
    auto reply = json::parse(run.standardOutput);
    installGoldenRehome(reply, home.path().string());
    return reply;
}

const std::vector<std::string> installGoldenVersion{"--current-version", "1.4.2", "--current-build", "512"};

TEST(AppUpdateInstallGolden, TheRealStagingOfTheGoldenBuildIsTheGoldenStagedReply) {
    TempHome home;
    const auto archive = home.path() / "published/update.tar.gz";
    const auto feed = home.path() / "published/appcast.json";
    std::filesystem::create_directories(archive.parent_path());
    writeTestArchive(archive, signedControlAppEntries("2.0.0", 600));
    writeFile(feed, testFeedFor(archive, "2.0.0", 600).dump());
    auto arguments = installGoldenVersion;
    arguments.insert(arguments.begin(), "stage-app-update");
    arguments.push_back("--appcast-url");
    arguments.push_back("file://" + feed.string());

    const auto run = runHelper(arguments, updateTestEnvironment(home));

    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    auto reply = installGoldenReply(run, home);
    // The archive's digest changes with the archive writer; it is the published one.
    EXPECT_EQ(reply["details"]["sha256"], sha256(archive));
    auto golden = installGoldenFixture("app-update-staged-golden.json");
    reply["details"]["sha256"] = golden["details"]["sha256"];
    EXPECT_EQ(reply, golden);
}

TEST(AppUpdateInstallGolden, TheRealCompletionWithNothingPendingIsTheGoldenNoneReply) {
    TempHome home;
    auto arguments = installGoldenVersion;
    arguments.insert(arguments.begin(), "complete-app-update");

    const auto run = runHelper(arguments, updateTestEnvironment(home));

    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    EXPECT_EQ(installGoldenReply(run, home), installGoldenFixture("app-update-complete-none-golden.json"));
}

}  // namespace
