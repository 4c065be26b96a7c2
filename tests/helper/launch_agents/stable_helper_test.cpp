// The stable helper copy: copied with the service manager it needs beside it, replaced in one
// step, left alone when it is what runs or already holds the same bytes, and never half-replaced
// after a failure, a full disk included.

#include "launch/stable_helper.h"

#include <sys/stat.h>

#include "generation_fixture.h"
#include "support/helper_error_text.h"
#include "support/machine/small_disk.h"

namespace fs = std::filesystem;

namespace {

class StableHelperCopy : public GenerationTest {
protected:
    void SetUp() override {
        writeFile(running, "#!/bin/sh\necho new helper\n");
        writeFile(build / "kiv-launchd", "#!/bin/sh\necho new launchd\n");
        fs::create_directories(helper->paths().stableBin());
    }

    const fs::path build = home.path() / "app-build";
    const fs::path running = build / "kiv-control-helper";
    const fs::path& stableHelper = helper->paths().stableHelper();
    const fs::path stableLaunchd = helper->paths().stableBin() / "kiv-launchd";
};

TEST_F(StableHelperCopy, CopiesTheHelperAndItsServiceManagerPrivately) {
    installStableHelper(*helper, running);
    EXPECT_EQ(readFile(stableHelper), readFile(running));
    EXPECT_EQ(readFile(stableLaunchd), readFile(build / "kiv-launchd"));
    EXPECT_EQ(modeOf(stableHelper), 0700u);
    EXPECT_EQ(modeOf(stableLaunchd), 0700u);
    EXPECT_FALSE(fs::exists(helper->paths().stableBin() / "kiv-control-helper.new"));
}

TEST_F(StableHelperCopy, ReplacesAnOlderCopyAndALeftoverTemporaryFile) {
    writeFile(stableHelper, "old helper");
    writeFile(helper->paths().stableBin() / "kiv-control-helper.new", "partial");

    installStableHelper(*helper, running);
    EXPECT_EQ(readFile(stableHelper), readFile(running));
    EXPECT_FALSE(fs::exists(helper->paths().stableBin() / "kiv-control-helper.new"));
}

TEST_F(StableHelperCopy, RunFromTheStableCopyItOnlySetsThePermissionsAgain) {
    writeFile(stableHelper, "the stable copy");
    writeFile(stableLaunchd, "its launchd");
    fs::permissions(stableHelper, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    const fs::path roundabout = helper->paths().stableBin() / "." / "kiv-control-helper";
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
    fs::remove_all(helper->paths().stableBin());
    EXPECT_THROW(installStableHelper(*helper, running), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(helper->paths().stableBin()));
}

ino_t inodeOf(const fs::path& file) {
    struct stat attributes {};
    return ::stat(file.c_str(), &attributes) == 0 ? attributes.st_ino : 0;
}

// The helper is megabytes and a server update a few kilobytes: a copy that already holds the same
// bytes is kept as it is, so an update never needs room for the helper again.
TEST_F(StableHelperCopy, ACopyOfTheSameBytesIsKeptInPlace) {
    installStableHelper(*helper, running);
    const ino_t helperBefore = inodeOf(stableHelper);
    const ino_t launchdBefore = inodeOf(stableLaunchd);
    fs::permissions(stableHelper, fs::perms::owner_all | fs::perms::group_read);

    installStableHelper(*helper, running);
    EXPECT_EQ(inodeOf(stableHelper), helperBefore);
    EXPECT_EQ(inodeOf(stableLaunchd), launchdBefore);
    EXPECT_EQ(modeOf(stableHelper), 0700u);

    writeFile(running, "#!/bin/sh\necho newer helper\n");
    installStableHelper(*helper, running);
    EXPECT_EQ(readFile(stableHelper), readFile(running));
}

// A copy that cannot finish for want of space says so, and neither the partial copy nor a broken
// stable copy is left; where the copies are already the same bytes, a full disk changes nothing.
TEST_F(StableHelperCopy, OnAFullDiskNoPartialCopyIsLeftAndTheUserIsToldToFreeSpace) {
    std::string whyNot;
    const auto disk = SmallDisk::tryMount(helper->paths().stableBin(), 256 * 1024, whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
    installStableHelper(*helper, running);
    disk->fill();
    installStableHelper(*helper, running);

    writeFile(running, "#!/bin/sh\n" + std::string(128 * 1024, '#') + "\n");
    EXPECT_EQ(helperErrorOf([&] { installStableHelper(*helper, running); }),
              "Could not copy the Kiv Control helper to its own folder. There is not enough free space on this "
              "computer. Free some space, then try again.");
    EXPECT_EQ(readFile(stableHelper), "#!/bin/sh\necho new helper\n");
    EXPECT_FALSE(fs::exists(helper->paths().stableBin() / "kiv-control-helper.new"));
}

}  // namespace

// The copy the service manager's jobs run: the stable copy, unless it stands on a file system
// mounted noexec; then the running helper when it is a helper (by its name) that can run.
TEST(HelperCopyToRun, IsTheStableCopyUnlessItCannotRunAndTheRunningHelperCan) {
    struct Case {
        const char* name;
        bool stableOnANoexecDisk;
        bool stableThere;
        const char* runningName;  // nullptr: the running program cannot be told
        fs::perms runningMode;
        bool runsTheRunningHelper;
    };
    const Case cases[] = {
        {"a stable copy that can run", false, true, "kiv-control-helper", fs::perms::owner_all, false},
        {"no stable copy yet", true, false, "kiv-control-helper", fs::perms::owner_all, false},
        {"a stable copy on a noexec disk", true, true, "kiv-control-helper", fs::perms::owner_all, true},
        {"a program built from the helper's code", true, true, "helper_tests", fs::perms::owner_all, false},
        {"a running helper that cannot run either", true, true, "kiv-control-helper", fs::perms::owner_read, false},
        {"a running program that cannot be told", true, true, nullptr, fs::perms::owner_all, false},
    };
    for (const Case& item : cases) {
        TempHome home;
        KivControlHelper helper(home.environment());
        const fs::path& stable = helper.paths().stableHelper();
        fs::create_directories(helper.paths().stableBin());
        std::unique_ptr<SmallDisk> disk;
        if (item.stableOnANoexecDisk) {
            std::string whyNot;
            disk = SmallDisk::tryMount(helper.paths().stableBin(), 1 << 20, whyNot);
            if (!disk || !disk->forbidPrograms(whyNot)) GTEST_SKIP() << whyNot;
        }
        if (item.stableThere) {
            writeFile(stable, "#!/bin/sh\n");
            fs::permissions(stable, fs::perms::owner_all);
        }
        std::optional<fs::path> running;
        if (item.runningName) {
            running = home.path() / "app" / item.runningName;
            writeFile(*running, "#!/bin/sh\n");
            fs::permissions(*running, item.runningMode);
        }
        EXPECT_EQ(helperCopyToRun(helper, running), item.runsTheRunningHelper ? *running : stable) << item.name;
    }
}
