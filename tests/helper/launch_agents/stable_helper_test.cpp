// The stable helper copy: copied with the service manager it needs beside it, replaced in one
// step, left alone when it is what runs, and never half-replaced after a failure.

#include "runtime/stable_helper.h"

#include "generation_fixture.h"

namespace fs = std::filesystem;

namespace {

class StableHelperCopy : public GenerationTest {
protected:
    void SetUp() override {
        writeFile(running, "#!/bin/sh\necho new helper\n");
        writeFile(build / "kiv-launchd", "#!/bin/sh\necho new launchd\n");
        fs::create_directories(helper->paths().stableBin);
    }

    const fs::path build = home.path() / "app-build";
    const fs::path running = build / "kiv-control-helper";
    const fs::path& stableHelper = helper->paths().stableHelper;
    const fs::path stableLaunchd = helper->paths().stableBin / "kiv-launchd";
};

TEST_F(StableHelperCopy, CopiesTheHelperAndItsServiceManagerPrivately) {
    installStableHelper(*helper, running);
    EXPECT_EQ(readFile(stableHelper), readFile(running));
    EXPECT_EQ(readFile(stableLaunchd), readFile(build / "kiv-launchd"));
    EXPECT_EQ(modeOf(stableHelper), 0700u);
    EXPECT_EQ(modeOf(stableLaunchd), 0700u);
    EXPECT_FALSE(fs::exists(helper->paths().stableBin / "kiv-control-helper.new"));
}

TEST_F(StableHelperCopy, ReplacesAnOlderCopyAndALeftoverTemporaryFile) {
    writeFile(stableHelper, "old helper");
    writeFile(helper->paths().stableBin / "kiv-control-helper.new", "partial");

    installStableHelper(*helper, running);
    EXPECT_EQ(readFile(stableHelper), readFile(running));
    EXPECT_FALSE(fs::exists(helper->paths().stableBin / "kiv-control-helper.new"));
}

TEST_F(StableHelperCopy, RunFromTheStableCopyItOnlySetsThePermissionsAgain) {
    writeFile(stableHelper, "the stable copy");
    writeFile(stableLaunchd, "its launchd");
    fs::permissions(stableHelper, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    const fs::path roundabout = helper->paths().stableBin / "." / "kiv-control-helper";
    installStableHelper(*helper, roundabout);
    EXPECT_EQ(readFile(stableHelper), "the stable copy");
    EXPECT_EQ(readFile(stableLaunchd), "its launchd");
    EXPECT_EQ(modeOf(stableHelper), 0700u);
}

TEST_F(StableHelperCopy, AFailedCopyKeepsTheExistingStableCopy) {
    writeFile(stableHelper, "old helper");
    fs::remove(build / "kiv-launchd");
    EXPECT_THROW(installStableHelper(*helper, running), fs::filesystem_error);
    EXPECT_EQ(readFile(stableHelper), "old helper");
}

TEST_F(StableHelperCopy, TheBinFolderIsNotCreatedHere) {
    fs::remove_all(helper->paths().stableBin);
    EXPECT_THROW(installStableHelper(*helper, running), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(helper->paths().stableBin));
}

}  // namespace
