// apply-app-update and complete-app-update in a test home: the swap waits for the running
// application, replaces its folder in one exchange, restores it when the new one fails in place,
// and the next launch clears the staged record.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "support/helper_error_text.h"
#include "support/manual_helper_clock.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "running_stand_in_app.h"
#include "synced_files.h"
#include "test_update_signing.h"
#include "update_archives.h"
#include "updates/app_swap.h"

namespace fs = std::filesystem;

namespace {

// Builds a live folder of build 7, a signed staged folder of build 8 and the pending record that
// names it, then applies or completes the update and checks folders, records and reply. Most tests
// go through run(), which starts the helper as a child process and keeps its result in last_ for
// the exit status. Two call swapStagedApp in the test process instead, because they need a manual
// clock or a record of the synced files. Tests that loop write the folders or records they depend
// on again in each round, since a swap changes them.
class AppSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeSignedControlAppFolder(live(), "1.0.0", 7);
        writeSignedControlAppFolder(staged(), "2.0.0", 8);
        writeFile(updates() / "pending.json",
                  nlohmann::json{{"version", "2.0.0"}, {"build", 8}, {"stagedAppPath", staged().string()}}.dump());
    }

    fs::path support() const { return home_.path() / "Library/Application Support/Kiv Control"; }
    fs::path updates() const { return support() / "updates"; }
    fs::path live() const { return home_.path() / "Applications/Kiv Control"; }
    fs::path staged() const { return updates() / "8/extract/Kiv Control"; }
    // Lies in the live folder's own parent, so on the same file system, where a rename can put it
    // in place in one step.
    fs::path besideCopy() const { return live().parent_path() / ".Kiv Control.kiv-update"; }
    std::string liveBuild() const { return installedBuildOf(live()); }
    // Anew: the signed staged folder of build 8, and the live folder of build 7 unless `liveExists`
    // is false.
    void writeSwapFolders(bool liveExists) const {
        // Both folders are removed first, because an earlier round may have left build 8 in the
        // live place and taken the staged folder away.
        fs::remove_all(live());
        if (liveExists) writeSignedControlAppFolder(live(), "1.0.0", 7);
        fs::remove_all(staged());
        writeSignedControlAppFolder(staged(), "2.0.0", 8);
    }

    // Returns the parsed reply, or a null JSON value when the program printed nothing; output that
    // is not JSON throws and fails the test. Each call overwrites last_, so its exit status and
    // output have to be checked before the next run.
    nlohmann::json run(const Arguments& arguments, const Environment& environment) {
        last_ = runHelper(arguments, environment);
        return last_.standardOutput.empty() ? nlohmann::json() : nlohmann::json::parse(last_.standardOutput);
    }

    TempHome home_;
    ProgramRun last_;
};

TEST_F(AppSwapTest, AnAppThatDoesNotQuitWithinAMinuteLeavesItsFolderAndRecordsQuitTimeout) {
    RunningStandInApp app(live());
    ASSERT_TRUE(app.started());
    ManualHelperClock clock;
    // The helper runs in this process so that its minute of waiting passes on the manual clock and
    // not in real time.
    KivControlHelper helper(updateTestEnvironment(home_), clock);
    const double start = clock.uptime();

    EXPECT_EQ(helperErrorOf([&] { swapStagedApp(helper, live()); }),
              "Kiv Control did not quit in time. The update was not installed.");

    EXPECT_GE(clock.uptime() - start, 60);
    // The wait may overrun its minute by less than half a second, which bounds how coarse its
    // polling can be.
    EXPECT_LT(clock.uptime() - start, 60.5);
    const auto failure = readJSONFile(updates() / "last-failure.json");
    ASSERT_TRUE(failure);
    EXPECT_EQ((*failure)["reason"], "quitTimeout");
    // The record carries the time of giving up, not of starting: the manual clock begins at
    // 09:30:00 and has moved on by the 60 seconds of the wait.
    EXPECT_EQ((*failure)["at"], "2026-05-01T09:31:00Z");
    EXPECT_TRUE(fs::exists(staged()));
    EXPECT_FALSE(fs::exists(updates() / "success.json"));
    EXPECT_EQ(modeOf(updates() / "last-failure.json"), 0600u);
}

TEST_F(AppSwapTest, ANewFolderFailingItsCheckInPlaceIsSwappedBackForTheOldOne) {
    Environment environment = updateTestEnvironment(home_);
    // Makes the check of the folder in its final place fail although the staged folder itself is
    // properly signed, so the swap has already happened when the failure comes.
    environment["KIV_CONTROL_TEST_BREAK_UPDATE"] = "in-place-check";

    const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()}, environment);

    EXPECT_EQ(reply["message"], "The installed update failed its check, so the previous Kiv Control was put back.");
    EXPECT_EQ(last_.exitStatus, 1);
    EXPECT_EQ(liveBuild(), "7");
    EXPECT_FALSE(fs::exists(besideCopy()));
    // The staged folder and its pending record both outlive the failed swap, while no success is
    // recorded and no copy remains beside the live folder.
    EXPECT_TRUE(fs::exists(staged()));
    EXPECT_FALSE(fs::exists(updates() / "success.json"));
    EXPECT_TRUE(fs::exists(updates() / "pending.json"));
}

TEST_F(AppSwapTest, AStagedFolderChangedOrAddedToAfterSigningIsNotSwappedIn) {
    // The first change alters a file that the signature covers; the second adds one that it does
    // not name. Both have to fail, so the check must compare the folder's list of entries as well
    // as their contents.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { writeFile(staged() / "kiv-control-helper", "#!/bin/sh\n# changed\n"); },
             [&] { writeFile(staged() / "extra", "not signed"); }}) {
        // Each round starts from a freshly signed folder, so that only its own change can fail the
        // check. Removing a file that is not there is no error.
        fs::remove(staged() / "extra");
        writeSignedControlAppFolder(staged(), "2.0.0", 8);
        change();

        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                               updateTestEnvironment(home_));

        EXPECT_EQ(reply["message"], "The downloaded app failed its signature check.");
        EXPECT_EQ(last_.exitStatus, 1);
        EXPECT_EQ(liveBuild(), "7");
        // The program's text still names 1.0.0, which shows that the old folder was kept whole and
        // not just its build number.
        EXPECT_EQ(readFile(live() / "kiv-control-helper"), "#!/bin/sh\n# 1.0.0\n");
        EXPECT_FALSE(fs::exists(besideCopy()));
        EXPECT_FALSE(fs::exists(updates() / "success.json"));
    }
}

TEST_F(AppSwapTest, OnlyAKivControlApplicationFolderIsReplaced) {
    const fs::path buildTree = home_.path() / "build/bin";
    writeFile(buildTree / "kiv-control", "program");
    const fs::path otherApp = home_.path() / "Other";
    writeSignedControlAppFolder(otherApp, "1.0.0", 7);
    // Gives the folder another application's identifier, so that having the layout of an
    // application folder is not enough to be accepted.
    writeFile(otherApp / "Info.plist", testInfoPlist("1.0.0", 7, "com.orrin.other"));
    const fs::path linkToApp = home_.path() / "Linked";
    // The link leads to the real live folder and is still refused: the path given has to be the
    // folder itself.
    fs::create_directory_symlink(live(), linkToApp);
    const fs::path plainFile = home_.path() / "file";
    writeFile(plainFile, "x");
    for (const fs::path& refused : {buildTree, otherApp, linkToApp, plainFile, fs::path(home_.path())}) {
        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", refused.string()},
                               updateTestEnvironment(home_));

        EXPECT_EQ(reply["message"], "live bundle must be a Kiv Control application folder") << refused;
    }
    EXPECT_EQ(readFile(buildTree / "kiv-control"), "program");
    EXPECT_EQ(liveBuild(), "7");
    // Without --swap the command has to be told to detach; leaving out both is an error and does
    // not start a swap in the foreground.
    EXPECT_EQ(run({"apply-app-update", "--live-bundle", live().string()}, updateTestEnvironment(home_))["message"],
              "apply-app-update requires --detach");
    // The word after --live-bundle is itself an option here, so it is not taken as the folder's
    // path and the folder counts as missing.
    EXPECT_EQ(run({"apply-app-update", "--live-bundle", "--swap"}, updateTestEnvironment(home_))["message"],
              "apply-app-update requires --live-bundle");
}

TEST_F(AppSwapTest, ARecordNamingAFolderOutsideTheUpdateFolderIsNoStagedUpdate) {
    const fs::path elsewhere = home_.path() / "Elsewhere/Kiv Control";
    // A properly signed build 8, newer than the live one, so its place is the only reason to
    // refuse it.
    writeSignedControlAppFolder(elsewhere, "2.0.0", 8);
    // By its text a path through this link lies inside the update folder, but it leads out of it.
    // A comparison of path texts alone would accept it.
    fs::create_directory_symlink(home_.path() / "Elsewhere", updates() / "escape");
    for (const fs::path& named :
         {elsewhere, updates() / "escape/Kiv Control", updates() / "../../Elsewhere/Kiv Control"}) {
        writeFile(updates() / "pending.json",
                  nlohmann::json{{"version", "2.0.0"}, {"build", 8}, {"stagedAppPath", named.string()}}.dump());

        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                               updateTestEnvironment(home_));

        EXPECT_EQ(reply["message"], "No staged update to apply.") << named;
    }
    EXPECT_EQ(liveBuild(), "7");
    EXPECT_EQ(installedBuildOf(elsewhere), "8");
}

TEST_F(AppSwapTest, AMissingLiveFolderReceivesACopyAndTheStagedFolderStays) {
    // With no live folder there is nothing to exchange with, so the new folder is put in place as
    // a copy.
    fs::remove_all(live());

    const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                           updateTestEnvironment(home_));

    EXPECT_EQ(reply["message"], "Installed Kiv Control 2.0.0") << last_.standardOutput;
    EXPECT_EQ(liveBuild(), "8");
    EXPECT_TRUE(fs::exists(staged()));
    EXPECT_TRUE(fs::exists(updates() / "success.json"));
}

// The staged folder was checked before the wait for the application to quit; the copy made after
// it is checked where it lies, as a replacing copy is.
TEST_F(AppSwapTest, ACopyIntoAMissingLiveFolderFailingItsCheckInPlaceIsRemoved) {
    fs::remove_all(live());
    Environment environment = updateTestEnvironment(home_);
    environment["KIV_CONTROL_TEST_BREAK_UPDATE"] = "in-place-check";

    const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()}, environment);

    EXPECT_EQ(reply["message"], "The installed update failed its check, so it was removed. Check for updates again.");
    EXPECT_EQ(last_.exitStatus, 1);
    // There is no earlier folder to put back, so the failed copy is taken away and the live place
    // is empty again, as it was before the run.
    EXPECT_FALSE(fs::exists(live()));
    EXPECT_TRUE(fs::exists(staged()));
    EXPECT_FALSE(fs::exists(updates() / "success.json"));
    EXPECT_TRUE(fs::exists(updates() / "pending.json"));
}

// The signature names every folder's mode, and a user's umask may be narrower than the release's:
// the copies made for the swap keep the staged folders' modes, replacing a live folder or not.
TEST_F(AppSwapTest, TheCopiesKeepTheStagedFoldersModesUnderANarrowUmask) {
    for (const bool liveExists : {true, false}) {
        SCOPED_TRACE(liveExists ? "replacing the live folder" : "into a missing live folder");
        // Written unsigned first, because the signature has to cover the resources folder added
        // below; signing before that would leave unsigned entries and the swap would be refused.
        writeControlAppFolder(staged(), "2.0.0", 8);
        fs::create_directories(staged() / "resources");
        fs::permissions(staged() / "resources", fs::perms(0755));
        writeFile(staged() / "resources/notes.txt", "notes");
        signControlAppFolder(staged());
        fs::remove_all(live());
        if (liveExists) writeSignedControlAppFolder(live(), "1.0.0", 7);
        // A child process inherits the umask, so it is narrowed only around the run and put back
        // at once, before the next round writes its folders. Under 077 a folder made with mode
        // 0755 comes out as 0700, so the copy has to set its modes explicitly to pass.
        const mode_t usual = ::umask(077);
        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                               updateTestEnvironment(home_));
        ::umask(usual);

        EXPECT_EQ(reply["message"], "Installed Kiv Control 2.0.0") << last_.standardOutput;
        EXPECT_EQ(modeOf(live() / "resources"), 0755u);
    }
}

// Bits no signature allows, added to the staged folder after it was staged: unpacking never gives
// them and the signature names each mode as unpacking gives it, so the swap's copy installs every
// entry with the mode it was signed with, replacing a live folder or not.
TEST_F(AppSwapTest, ModeBitsAddedToTheStagedFolderAfterStagingNeverReachTheLiveFolder) {
    // Each row names an entry, the mode it is given after signing and the mode it must be
    // installed with. In the first row 06777 is set-user-id 04000 plus set-group-id 02000 plus
    // full access for everybody, and 0755 has to arrive. The rows cover programs, folders and data
    // files, because their signed modes differ.
    const struct {
        const char* name;
        const char* entry;
        mode_t changedTo;
        mode_t signedMode;
    } changes[] = {
        {"set-id bits on a program", "kiv-launchd", 06777, 0755},
        {"group and other write on a folder", "modules", 0777, 0755},
        {"group and other write on a data file", "Info.plist", 0666, 0644},
        {"the sticky bit on a folder", "modules", 01755, 0755},
        {"set-group-id on a folder", "modules", 02755, 0755},
        {"set-user-id on a data file", "modules/kiv-audio.so", 04644, 0644},
    };
    for (const bool liveExists : {true, false}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.name) +
                         (liveExists ? ", replacing the live folder" : ", into a missing one"));
            // All rows run twice, twelve swaps in all, and each needs fresh folders: the one
            // before has installed build 8 and may have used up the staged folder.
            fs::remove_all(live());
            if (liveExists) writeSignedControlAppFolder(live(), "1.0.0", 7);
            fs::remove_all(staged());
            writeSignedControlAppFolder(staged(), "2.0.0", 8);
            // Makes sure that the row really changes something: if the entry did not start with
            // its signed mode, the last check could pass or fail for the wrong reason.
            ASSERT_EQ(modeOf(staged() / change.entry), change.signedMode);
            // Only the mode changes, not the contents, and the swap is expected to succeed: added
            // bits are dropped by the copy and are no reason to refuse the update.
            fs::permissions(staged() / change.entry, fs::perms(change.changedTo));

            const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                                   updateTestEnvironment(home_));

            EXPECT_EQ(reply["message"], "Installed Kiv Control 2.0.0") << last_.standardOutput;
            EXPECT_EQ(modeOf(live() / change.entry), change.signedMode);
        }
    }
}

// The bytes a file occupies on disk, holes left out.
std::uintmax_t allocatedBytes(const fs::path& file) {
    // On Linux st_blocks counts units of 512 bytes whatever the file system's own block size is. A
    // file that cannot be examined counts as 0.
    struct stat facts {};
    return ::stat(file.c_str(), &facts) == 0 ? static_cast<std::uintmax_t>(facts.st_blocks) * 512 : 0;
}

// A sparse file of the release (a model's empty tail) is copied as sparse as it came, so that a swap
// needs no more room than the data.
TEST_F(AppSwapTest, ASparseFileStaysSparseInTheLiveFolder) {
    // 8 MiB by its size, of which only a few bytes at the start and in the middle are real data.
    constexpr off_t apparentSize = 8 << 20;
    for (const bool liveExists : {true, false}) {
        SCOPED_TRACE(liveExists ? "replacing the live folder" : "into a missing live folder");
        fs::remove_all(live());
        if (liveExists) writeSignedControlAppFolder(live(), "1.0.0", 7);
        fs::remove_all(staged());
        writeControlAppFolder(staged(), "2.0.0", 8);
        const fs::path sparse = staged() / "resources/model.bin";
        writeFile(sparse, "head");
        {
            // Opening for input as well keeps the existing contents; an output stream alone would
            // truncate the file and lose the head.
            std::ofstream tail(sparse, std::ios::binary | std::ios::in);
            // Seeks to 4 MiB, past the end of the four bytes written so far, so that the gap
            // becomes a hole once the text is written.
            tail.seekp(apparentSize / 2);
            tail << "middle";
        }
        // Extends the file to its full size without writing anything, which makes the second hole,
        // at the tail.
        fs::resize_file(sparse, apparentSize);
        // Where the file system fills the gaps with real blocks the source is dense already, and
        // the copy could not show anything. The limit of 1 MiB lies far above the few blocks of
        // real data and far below the 8 MiB of a dense file.
        if (allocatedBytes(sparse) >= 1 << 20) GTEST_SKIP() << "this file system makes no holes";
        signControlAppFolder(staged());
        const std::string content = readFile(sparse);

        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                               updateTestEnvironment(home_));

        EXPECT_EQ(reply["message"], "Installed Kiv Control 2.0.0") << last_.standardOutput;
        const fs::path installed = live() / "resources/model.bin";
        EXPECT_EQ(fs::file_size(installed), static_cast<std::uintmax_t>(apparentSize));
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of 8 MiB.
        EXPECT_TRUE(readFile(installed) == content) << "the copy's bytes differ";
        EXPECT_LT(allocatedBytes(installed), 1u << 20) << "the copy was written out dense";
    }
}

// Once its folder is installed the downloaded archive is of no further use, and it is removed; so is
// the folder it was unpacked into once the staged folder has moved out of it.
TEST_F(AppSwapTest, ASuccessfulSwapLeavesNoDownloadBehind) {
    for (const bool liveExists : {true, false}) {
        SCOPED_TRACE(liveExists ? "replacing the live folder" : "into a missing live folder");
        writeSwapFolders(liveExists);
        writeFile(updates() / "8/download.zip", "the archive");

        const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                               updateTestEnvironment(home_));

        EXPECT_EQ(reply["message"], "Installed Kiv Control 2.0.0") << last_.standardOutput;
        EXPECT_FALSE(fs::exists(updates() / "8/download.zip"));
        // With a live folder the staged one has left its unpacking folder, which is then removed;
        // with none it was only copied and stays, so the folder around it stays too.
        EXPECT_EQ(fs::exists(updates() / "8/extract"), !liveExists) << "the staged folder stays only where it was copied";
    }
}

// A power loss just after the swap must find whole files in the live folder: every file and folder
// of the copy, and the folder that holds it, reached the disk where the copy lay before it was
// swapped in. That is beside the live folder even where there was none, so that a copy cut short
// by a kill never lies where the application does.
TEST_F(AppSwapTest, EveryFileAndFolderOfTheCopyIsSyncedBesideTheLiveFolderBeforeItIsSwappedIn) {
    for (const bool liveExists : {true, false}) {
        SCOPED_TRACE(liveExists ? "replacing the live folder" : "into a missing live folder");
        writeSwapFolders(liveExists);
        // The copy does not exist yet, so only the existing part of its path can be resolved.
        // Without this a link in the temporary folder's path could make the expected names differ
        // from the recorded ones.
        const fs::path copiedAt = fs::weakly_canonical(besideCopy());
        std::vector<fs::path> copied{copiedAt, copiedAt.parent_path()};
        // The list is made before the swap, which may take the staged folder away. Each entry is
        // mapped to where its copy will lie: modules in the staged folder becomes modules in the
        // copy beside the live folder.
        for (const auto& entry : fs::recursive_directory_iterator(staged())) {
            if (!entry.is_symlink()) copied.push_back(copiedAt / entry.path().lexically_relative(staged()));
        }
        // Two entries are there from the start, the copy's folder and its parent, so more than
        // four means that at least three came from the staged folder. An empty walk would
        // otherwise make the loop below check next to nothing.
        ASSERT_GT(copied.size(), 4u);
        ManualHelperClock clock;
        KivControlHelper helper(updateTestEnvironment(home_), clock);
        // Has to exist before the swap begins, and the swap has to run in this process, for its
        // syncs to be recorded.
        const SyncedFiles synced;

        swapStagedApp(helper, live());

        EXPECT_EQ(liveBuild(), "8");
        const auto syncedPaths = synced.paths();
        for (const fs::path& path : copied) EXPECT_TRUE(syncedPaths.contains(path)) << path << " was not synced";
        EXPECT_FALSE(fs::exists(besideCopy()));
    }
}

// An equal build is not an older one, so 8 over 8 goes through. The backup of build 5 is kept,
// because replacing it with build 8 would leave no earlier version to return to.
TEST_F(AppSwapTest, ALiveFolderOfTheStagedBuildIsReplacedWithoutTouchingTheEarlierBackup) {
    writeSignedControlAppFolder(live(), "2.0.0", 8);
    writeSignedControlAppFolder(updates() / "previous/Kiv Control", "0.9.0", 5);

    const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                           updateTestEnvironment(home_));

    EXPECT_EQ(reply["details"]["build"], 8) << last_.standardOutput;
    EXPECT_EQ(installedBuildOf(updates() / "previous/Kiv Control"), "5");
}

TEST_F(AppSwapTest, AStagedBuildOlderThanTheLiveOneIsRefusedAndTheLiveFolderStays) {
    writeSignedControlAppFolder(live(), "3.0.0", 9);

    const auto reply = run({"apply-app-update", "--swap", "--live-bundle", live().string()},
                           updateTestEnvironment(home_));

    EXPECT_EQ(reply["message"], "The staged update is older than the installed Kiv Control. The update was not installed.")
        << last_.standardOutput;
    EXPECT_EQ(liveBuild(), "9");
    // The refusal is recorded under a reason of its own, apart from the reply's text, so that a
    // later launch can tell it from a timeout or a failed check.
    const auto failure = readJSONFile(updates() / "last-failure.json");
    ASSERT_TRUE(failure);
    EXPECT_EQ((*failure)["reason"], "olderBuild");
    EXPECT_FALSE(fs::exists(updates() / "success.json"));
}

TEST_F(AppSwapTest, CompletingClearsTheRecordOnlyWhenTheStagedBuildRuns) {
    struct Case {
        std::string pendingBuild;
        const char* currentBuild;
        const char* reason;
        bool pendingKept;
    };
    // The pending build is JSON text put into the record as it stands: 8 is a number and \"8\" a
    // string. A running build 7 does not match 8, a string counts as no usable build and the
    // record stays, and only the number 8 with build 8 running clears it.
    for (const Case& item : std::initializer_list<Case>{
             {"8", "7", "buildMismatch", true}, {"\"8\"", "8", "none", true}, {"8", "8", "complete", false}}) {
        writeFile(updates() / "pending.json", "{\"build\":" + item.pendingBuild + "}");

        const auto reply =
            run({"complete-app-update", "--current-version", "2.0.0", "--current-build", item.currentBuild},
                updateTestEnvironment(home_));

        EXPECT_EQ(reply["details"]["reason"], item.reason);
        // A mismatch is an ordinary answer and not a failure, so all three cases exit with 0.
        EXPECT_EQ(last_.exitStatus, 0);
        EXPECT_EQ(fs::exists(updates() / "pending.json"), item.pendingKept) << item.reason;
    }
    // Nothing in this test's setup writes the helper there, so completing an update has also
    // installed the stable copy.
    EXPECT_TRUE(fs::is_regular_file(support() / "bin/kiv-control-helper"));
    // The last case removed the record, so now there is nothing to complete; leaving out the
    // current version is no error.
    EXPECT_EQ(run({"complete-app-update", "--current-build", "8"}, updateTestEnvironment(home_))["message"],
              "No pending Control update");
}

TEST_F(AppSwapTest, TheNextLaunchLearnsWhyTheSwapOfItsPendingUpdateWasRefused) {
    Environment environment = updateTestEnvironment(home_);
    environment["KIV_CONTROL_TEST_BREAK_UPDATE"] = "in-place-check";
    run({"apply-app-update", "--swap", "--live-bundle", live().string()}, environment);
    ASSERT_EQ(last_.exitStatus, 1);

    // The previous application is running again as build 7 while the record still names build 8,
    // so the update counts as pending and its refusal is passed on.
    const auto reply = run({"complete-app-update", "--current-version", "1.0.0", "--current-build", "7"},
                           updateTestEnvironment(home_));
    EXPECT_EQ(reply["message"], "Pending update is for a different build");
    ASSERT_TRUE(reply["details"].contains("refusal")) << reply;
    const nlohmann::json& refusal = reply["details"]["refusal"];
    EXPECT_EQ(refusal["reason"], "failed") << reply;
    EXPECT_EQ(refusal["message"], "The installed update failed its check, so the previous Kiv Control was put back.");
    EXPECT_EQ(refusal["version"], "2.0.0");
    EXPECT_EQ(refusal["build"], 8);
    // The child process runs on the real clock, so only the type of the time can be checked.
    EXPECT_TRUE(refusal["at"].is_string());

    // A refusal of an earlier staging says nothing of the update pending now.
    writeFile(updates() / "pending.json",
              nlohmann::json{{"version", "2.1.0"}, {"build", 9}, {"stagedAppPath", staged().string()}}.dump());
    // The failure record still names build 8 while the pending update is now 9. Refusals are
    // matched by build, so the old one is left out although its file is still there.
    const auto later = run({"complete-app-update", "--current-build", "7"}, updateTestEnvironment(home_));
    EXPECT_EQ(later["details"]["reason"], "buildMismatch");
    EXPECT_FALSE(later["details"].contains("refusal")) << later;
}

// A refusal record edited by hand reaches the next launch only as the app reads it: its four texts,
// each cut to a bounded length in characters and in bytes, and the build it was matched by, never a build that only rounds
// to the pending one.
TEST_F(AppSwapTest, TheNextLaunchIsToldOnlyTheRefusalsTextsBoundedAndOnlyForAnIntegerBuild) {
    const std::string longMessage(3 << 20, 'm');
    // One character each: a letter with a million combining acute accents, and 700,000 leading jamo.
    std::string endlessLetter = "a";
    // Two bytes for each mark, so the text is 2,000,001 bytes long yet reads as one character, and
    // a limit counted in characters alone would let it through.
    for (int mark = 0; mark < 1000000; ++mark) endlessLetter += "\xCC\x81";
    std::string endlessJamo;
    for (int jamo = 0; jamo < 700000; ++jamo) endlessJamo += "\xE1\x84\x80";
    // A row without an expected value must give no refusal at all. Plain text is cut to 2000
    // characters and the endless ones near 8000 bytes without splitting a code point: one byte and
    // 3999 marks of two bytes make 7999, and 2666 jamo of three bytes make 7998. A build of 8.0 is
    // the integer 8, but 8.7 would truncate to it and 7.9 would round to it, so neither may match.
    const struct {
        const char* name;
        nlohmann::json record;
        std::optional<nlohmann::json> told;
    } records[] = {
        {"unknown members and a message of megabytes",
         {{"reason", "failed"}, {"message", longMessage}, {"version", "2.0.0"}, {"build", 8}, {"at", "2026-05-01T09:00:00Z"},
          {"blockers", nlohmann::json::array({"a", "b"})}, {"extra", {{"deep", {1, 2, 3}}}}},
         nlohmann::json{{"reason", "failed"}, {"message", longMessage.substr(0, 2000)}, {"version", "2.0.0"}, {"build", 8},
                        {"at", "2026-05-01T09:00:00Z"}}},
        {"a message of one endless character, cut inside it to its bytes",
         {{"message", endlessLetter}, {"reason", endlessJamo}, {"build", 8}},
         nlohmann::json{{"message", endlessLetter.substr(0, 7999)}, {"reason", endlessJamo.substr(0, 7998)}, {"build", 8}}},
        {"a build written as 8.0", {{"message", "Refused."}, {"build", 8.0}}, nlohmann::json{{"message", "Refused."}, {"build", 8}}},
        {"texts of another type left out", {{"message", "Refused."}, {"reason", 5}, {"version", {1}}, {"build", 8}},
         nlohmann::json{{"message", "Refused."}, {"build", 8}}},
        {"a build of 8.7", {{"message", "Refused."}, {"build", 8.7}}, std::nullopt},
        {"a build of 7.9", {{"message", "Refused."}, {"build", 7.9}}, std::nullopt},
        {"a build as text", {{"message", "Refused."}, {"build", "8"}}, std::nullopt},
        {"no message", {{"reason", "failed"}, {"build", 8}}, std::nullopt},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.name);
        writeFile(updates() / "last-failure.json", record.record.dump());
        const auto reply = run({"complete-app-update", "--current-build", "7"}, updateTestEnvironment(home_));
        EXPECT_EQ(reply["details"]["reason"], "buildMismatch") << last_.standardError;
        // Bounds the whole reply: the longest row has 7999 and 7998 bytes of text, 15,997 in all,
        // which leaves 387 of the 16,384 for everything around them.
        EXPECT_LT(last_.standardOutput.size(), 16u * 1024);
        if (record.told) {
            EXPECT_EQ(reply["details"]["refusal"], *record.told);
        } else {
            EXPECT_FALSE(reply["details"].contains("refusal"));
        }
    }
}

}  // namespace
