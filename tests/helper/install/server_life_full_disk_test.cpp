// A disk that fills through the server's life, end to end: at install, at staging, in kiv-launchd's
// store, before a change touches the server and as the server commits it, on tmpfs and btrfs
// homes; each change refused for want of room leaves the server as it was, and goes through once
// there is room.

#include "server_life_rows.h"

namespace {

// A lifecycle change refused before it touched the server, for want of room for its records, and
// the advice of what the home ran short of.
std::string noRoomToRecord(const std::string& change, const std::string& standing,
                           std::string_view advice = kNoSpaceAdvice) {
    return "There is no room to record " + change + ", so nothing was changed. " + standing + " " + std::string(advice);
}
constexpr const char* kStillRunning = "The server is still running.";
// Files (inodes) enough for an install and an update, few enough to use up in a moment.
constexpr std::uintmax_t kFilesOfASmallHome = 20000;
constexpr const char* kNotRunning = "The server is not running.";

class FullDiskRows : public ServerLife {
public:
    using ServerLife::ServerLife;

    // Nothing fits: the install stops before anything of the server's exists.
    InstallRun fullDiskDuringInstall() {
        if (!mountSmallHome(16 << 20)) return {};
        serveStagedGenerations();
        disk->fill();
        return helperRun({"install", "--version", kOld}, ownNpm);
    }

    // The disk fills while the old server serves: the update stops, the old server serves on.
    InstallRun fullDiskDuringUpdate() {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        disk->fill();
        return helperRun({"update"}, ownNpm);
    }

    // After a reboot the login step finds one free page: a first record fits, nothing after it. Each
    // agent's supervisor cannot record its start, gives its job up and says the disk is full, so no
    // server serves without a supervisor; once there is room, Start brings the server back.
    InstallRun loginStepWithOneFreePage() {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        waitForRecoveryRun();
        stopEveryJob(Boot::another);
        // The first verb of the new boot drops the records of the last.
        EXPECT_EQ(launchctl(helper(), {"list"}).code, 0);
        disk->fill(1);
        const ProgramRun login = runProgram(kiv_build::launchdBinary, {"login"}, environment());
        EXPECT_NE(login.standardError.find(kNoSpaceAdvice), std::string::npos) << login.standardError;
        EXPECT_FALSE(answersOnPort()) << "a server serves without its supervisor";
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::label, 0), 0);
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::recoveryLabel, 0), 0);
        disk->makeRoom();
        return helperRun({"start"}, ownNpm);
    }

    // The update's restore at the switch meets a job store with one page to spare (filled while
    // kiv-launchd holds still after the restore's enable, the candidate booted out by then): the
    // previous server's supervisor cannot record its start and gives it up, so no server serves
    // without a supervisor, and the reply says that the update failed and why, that the server is
    // down and that it comes back once there is room; once there is room, Repair brings the
    // previous server back.
    InstallRun restoreAtTheSwitchWithOneFreePage() {
        serveStagedGenerations(
            {{"versions", {{kNew, {{"rules", json::array({{{"path", "/api/health"},
                                                           {"json", lifecycle::whisperFailedHealth()}}})}}}}}});
        fs::create_directories(jobStore());
        std::string whyNot;
        disk = SmallDisk::tryMount(jobStore(), 256 << 10, whyNot);
        if (!disk) [&] { GTEST_SKIP() << whyNot; }();
        if (!disk || !requireFirstInstall(false)) return {};
        settleRecoveryAgent();
        // The restore's enable is the second of the update's: the candidate's record is gone by then.
        PausedRuns paused(*this, {"enable", serverTarget()}, 2, 1);
        Environment settings = npm->environmentFor(environment());
        settings[PausedRuns::variable] = "enabled " + std::string(KivControlHelper::label);
        const InstallRun update = runHelperWith({"update"}, settings);
        EXPECT_TRUE(paused.filled()) << "the disk never filled";
        EXPECT_FALSE(update.ok()) << update.message();
        EXPECT_EQ(update.message(), "Update failed. " + std::string(kNotRestoredForWantOfSpace) +
                                        " Original error: Managed server verification failed: Local Whisper failed: "
                                        "model missing.")
            << update.program.standardError;
        const auto listeners = ownershipSnapshot(helper()).allListenerPIDs();
        EXPECT_TRUE(listeners.empty() || settledSupervisorsOf(KivControlHelper::label, 1) == 1)
            << "a server serves without its supervisor";
        disk->makeRoom();
        return helperRun({"repair"});
    }

    // The disk fills as the update stages, once kiv-launchd has enabled the recovery job for it
    // (that run held still meanwhile, so that the disk is full at the update's next step). The
    // update stops and the old server serves on; the recovery job stays loaded, so that once there
    // is room its minute's check runs again.
    InstallRun fullDiskAtStagingThenSpaceFreed() {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        waitForRecoveryRun();
        PausedRuns paused(*this, {"enable", recoveryServiceTarget(helper())}, 1, 0);
        const InstallRun update =
            runHelperWith({"update"}, {{PausedRuns::variable, "enabled " + std::string(KivControlHelper::recoveryLabel)}});
        EXPECT_TRUE(paused.filled()) << "the disk never filled";
        EXPECT_FALSE(update.ok()) << update.message();
        EXPECT_NE(update.message().find(kNoSpaceAdvice), std::string::npos) << update.message();
        disk->makeRoom();
        EXPECT_TRUE(recoveryServiceLoaded(helper())) << "no recovery check runs any more";
        return helperRun({"status"}, ownNpm);
    }

    // The server is killed while the disk is full: KeepAlive brings it back, its supervisor cannot
    // record the new run, and status still knows it for our own running server.
    InstallRun serverRestartedOnAFullDisk() {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        waitForRecoveryRun();
        const pid_t before = identityOf(jobRecord(KivControlHelper::label), "process").pid;
        EXPECT_GT(before, 1) << "no server to kill";
        if (before <= 1) return {};
        disk->fill();
        ::kill(-before, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] { return answersOnPort(); })) << "KeepAlive did not bring the server back";
        EXPECT_EQ(identityOf(jobRecord(KivControlHelper::label), "process").pid, before) << "the new run was recorded";
        const InstallRun status = helperRun({"status"}, ownNpm);
        const json details = status.reply.is_object() ? status.reply.value("details", json::object()) : json::object();
        EXPECT_EQ(details.value("ownerConflict", true), false) << status.program.standardOutput;
        EXPECT_EQ(details.value("running", false), true) << status.program.standardOutput;
        disk->makeRoom();
        return status;
    }

    // --- A full disk met before a change touches the server, and then room -----------------------
    // Each change asks for the room its records take before it commits an operation on the server,
    // drains it or boots it out: refused, it leaves the server as it was and says where it stands;
    // once there is room the same change goes through. The minute's check, run as the recovery job
    // runs it, finds nothing to carry out in between.

    // A home to run short of room in, on `fileSystem`: a tmpfs with files (inodes) few enough to use
    // up in a moment, or a fresh file system of that type with room for an install.
    bool mountHomeToFill(const std::string& fileSystem) {
        if (fileSystem == "tmpfs") return mountSmallHome(roomForAnInstall(), kFilesOfASmallHome);
        return mountHomeOn(fileSystem, 2 * roomForAnInstall());
    }

    // Stop with `freePages` left: with none the server cannot record the operation, with three the
    // receipt and the server's record fit and the manifest does not.
    InstallRun stopWithFreePagesThenSpaceFreed(std::uintmax_t freePages) {
        return stopShortOfRoomThenSpaceFreed([&] { disk->fill(freePages); });
    }
    InstallRun stopOnAFullDiskThenSpaceFreed() { return stopWithFreePagesThenSpaceFreed(0); }
    // Stop in a home with blocks to spare and no file (inode) left: refused as on a full disk, saying
    // that files are what is short.
    InstallRun stopWithNoFileLeftThenSpaceFreed() {
        return stopShortOfRoomThenSpaceFreed([&] { disk->useUpFiles(); }, "tmpfs", kNoNewFileAdvice);
    }
    InstallRun stopShortOfRoomThenSpaceFreed(const std::function<void()>& useUpRoom,
                                             const std::string& fileSystem = "tmpfs",
                                             std::string_view advice = kNoSpaceAdvice) {
        if (!mountHomeToFill(fileSystem)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        useUpRoom();
        const InstallRun refused = helperRun({"stop"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the stop", kStillRunning, advice)) << refused.program.standardError;
        EXPECT_TRUE(servesHealthy(loadManifest(helper()).value())) << "the refused stop left the server degraded";
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the refused stop left a receipt";
        disk->makeRoom();
        const InstallRun checked = helperRun({"reconcile-automatic"}, ownNpm);
        EXPECT_EQ(checked.message(), kNothingToReconcile) << checked.program.standardError;
        EXPECT_TRUE(servesHealthy(loadManifest(helper()).value())) << "the check carried out the refused stop";
        const InstallRun stopped = helperRun({"stop"}, ownNpm);
        EXPECT_EQ(stopped.message(), kStopped) << stopped.program.standardError;
        return helperRun({"start"}, ownNpm);
    }
    InstallRun stopWithThreeFreePagesThenSpaceFreed() { return stopWithFreePagesThenSpaceFreed(3); }
    // A btrfs home filled to its last block: btrfs counts no files (inodes), and tells of its full
    // disk in its own way (its metadata keeps room of its own), yet the stop is refused as on a tmpfs.
    InstallRun stopOnAFullBtrfsHomeThenSpaceFreed() {
        return stopShortOfRoomThenSpaceFreed([&] { disk->fill(); }, "btrfs");
    }
    // A btrfs home whose metadata is full and its data blocks not: statvfs reports room, and btrfs
    // refuses the first new file all the same; the stop is refused as on a full disk.
    InstallRun stopOnABtrfsHomeWithFullMetadataThenSpaceFreed() {
        return stopShortOfRoomThenSpaceFreed([&] { disk->fillMetadata(); }, "btrfs");
    }

    // Start after a Stop, on a full disk: the server stays stopped, its receipt kept, until there is
    // room.
    InstallRun startOnAFullDiskAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->fill(2); });
    }
    // The same in a home with blocks to spare and two files (inodes) left.
    InstallRun startWithTwoFilesLeftAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->useUpFiles(2); }, "tmpfs", kNoNewFileAdvice);
    }
    InstallRun startOnAFullBtrfsHomeAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->fill(); }, "btrfs");
    }
    InstallRun startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->fillMetadata(); }, "btrfs");
    }
    InstallRun startShortOfRoomAfterAStopThenSpaceFreed(const std::function<void()>& useUpRoom,
                                                        const std::string& fileSystem = "tmpfs",
                                                        std::string_view advice = kNoSpaceAdvice) {
        if (!mountHomeToFill(fileSystem)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"}, ownNpm);
        EXPECT_EQ(stopped.message(), kStopped) << stopped.program.standardError;
        useUpRoom();
        const InstallRun refused = helperRun({"start"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the start", kNotRunning, advice)) << refused.program.standardError;
        EXPECT_FALSE(answersOnPort()) << "the refused start left a server";
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "the stop's receipt went";
        disk->makeRoom();
        return helperRun({"start"}, ownNpm);
    }

    // Rollback after an update, with the room its commit takes (the receipt and the server's record
    // of the operation) and no more: refused before the drain, the newer server serving on; once
    // there is room the rollback goes through.
    InstallRun rollbackWithThreeFreePagesThenSpaceFreed() {
        return rollbackShortOfRoomThenSpaceFreed([&] { disk->fill(3); });
    }
    InstallRun rollbackWithTwoFilesLeftThenSpaceFreed() {
        return rollbackShortOfRoomThenSpaceFreed([&] { disk->useUpFiles(2); }, kNoNewFileAdvice);
    }
    InstallRun rollbackShortOfRoomThenSpaceFreed(const std::function<void()>& useUpRoom,
                                                 std::string_view advice = kNoSpaceAdvice) {
        if (!mountSmallHome(roomForAnInstall(), kFilesOfASmallHome)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        const InstallRun updated = helperRun({"update"}, ownNpm);
        EXPECT_EQ(updated.message(), installed(kNew)) << updated.program.standardError;
        useUpRoom();
        const InstallRun refused = helperRun({"rollback"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the rollback", kStillRunning, advice)) << refused.program.standardError;
        EXPECT_TRUE(servesHealthy(loadManifest(helper()).value())) << "the refused rollback left the server down";
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the refused rollback left a receipt";
        disk->makeRoom();
        return helperRun({"rollback"}, ownNpm);
    }

    // An update that stages with room to spare and finds `freePages` left once it has staged (filled
    // while kiv-launchd holds still after the update's enable of the recovery job).
    InstallRun updateWithFreePagesBeforeTheSwitch(std::uintmax_t freePages) {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        waitForRecoveryRun();
        PausedRuns paused(*this, {"enable", recoveryServiceTarget(helper())}, 1, freePages);
        const InstallRun update =
            runHelperWith({"update"}, {{PausedRuns::variable, "enabled " + std::string(KivControlHelper::recoveryLabel)}});
        EXPECT_TRUE(paused.filled()) << "the disk never filled";
        return update;
    }
    // One page, three or four: before the switch's records were asked for, the first left the
    // serving server booted out, the second drained with its receipt.
    InstallRun updateWithFreePagesBeforeTheSwitchThenSpaceFreed(std::uintmax_t freePages) {
        const InstallRun refused = updateWithFreePagesBeforeTheSwitch(freePages);
        if (IsSkipped()) return {};
        EXPECT_EQ(refused.message(), noRoomToRecord("the switch to server " + std::string(kNew), kStillRunning))
            << refused.program.standardError;
        EXPECT_TRUE(servesHealthy(loadManifest(helper()).value())) << "the refused update left the server degraded";
        disk->makeRoom();
        return helperRun({"update"}, ownNpm);
    }
    InstallRun updateWithOneFreePageBeforeTheSwitchThenSpaceFreed() {
        return updateWithFreePagesBeforeTheSwitchThenSpaceFreed(1);
    }
    InstallRun updateWithThreeFreePagesBeforeTheSwitchThenSpaceFreed() {
        return updateWithFreePagesBeforeTheSwitchThenSpaceFreed(3);
    }
    // A page short of the switch's room: the note of what was asked would take the last page.
    InstallRun updateWithFourFreePagesBeforeTheSwitchThenSpaceFreed() {
        return updateWithFreePagesBeforeTheSwitchThenSpaceFreed(4);
    }
    // Five pages are room enough for the switch: the update goes through as it did.
    InstallRun updateWithFiveFreePagesBeforeTheSwitch() { return updateWithFreePagesBeforeTheSwitch(5); }

    // --- The disk that fills between the check and the save ---------------------------------------
    // The helper holds still just before it asks the server to commit the operation, past every
    // check for room; the disk is filled to one free page, which the server's own record of the
    // operation takes. The helper's records after the commit (the receipt, and the stopped manifest
    // or the record of the switch) were given their room before it, so the change goes through; the
    // server is never left closed without the receipt that opens it.
    InstallRun diskFilledAsTheServerCommits(const std::string& verb) {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        return diskFilledAsTheServerCommitsOnTheSmallHome(verb);
    }
    InstallRun diskFilledAsTheServerCommitsOnTheSmallHome(const std::string& verb) {
        settleRecoveryAgent();
        PausedRuns paused(*this, {verb}, 1, 1);
        const InstallRun raced = runHelperWith({verb}, {{"KIV_CONTROL_TEST_PAUSE_AT", "commit-asked"}});
        EXPECT_TRUE(paused.filled()) << "the disk never filled";
        EXPECT_TRUE(loadMaintenanceLease(helper()) || servesHealthy(loadManifest(helper()).value()))
            << "the server was left closed without its receipt: " << raced.message();
        disk->makeRoom();
        return raced;
    }
    // Stop, then Start once there is room.
    InstallRun diskFilledAsTheServerCommitsAStopThenSpaceFreed() {
        const InstallRun raced = diskFilledAsTheServerCommits("stop");
        if (IsSkipped()) return {};
        EXPECT_EQ(raced.message(), kStopped) << raced.program.standardError;
        EXPECT_FALSE(answersOnPort()) << "the stop left a server";
        return helperRun({"start"}, ownNpm);
    }
    InstallRun diskFilledAsTheServerCommitsAnUpdate() { return diskFilledAsTheServerCommits("update"); }
    InstallRun diskFilledAsTheServerCommitsARepair() { return diskFilledAsTheServerCommits("repair"); }
    InstallRun diskFilledAsTheServerCommitsARestart() { return diskFilledAsTheServerCommits("restart"); }
    // Rollback, after an update.
    InstallRun diskFilledAsTheServerCommitsARollback() {
        if (!mountSmallHome(roomForAnInstall())) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        const InstallRun updated = helperRun({"update"}, ownNpm);
        EXPECT_EQ(updated.message(), installed(kNew)) << updated.program.standardError;
        return diskFilledAsTheServerCommitsOnTheSmallHome("rollback");
    }
};

using ServerLifeOnAFullDisk = ServerLifeScenarios<FullDiskRows>;

TEST_P(ServerLifeOnAFullDisk, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

const std::string kFullDiskInstall = "Could not resolve server 6.29.0 on npm. " + std::string(kNoSpaceAdvice);

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeOnAFullDisk,
    ::testing::Values(
        Scenario<FullDiskRows>{"fullDiskDuringInstall", &FullDiskRows::fullDiskDuringInstall, std::nullopt,
                               kFullDiskInstall},
        Scenario<FullDiskRows>{"fullDiskDuringUpdate", &FullDiskRows::fullDiskDuringUpdate, kOld,
                               "Could not resolve the latest npm server release. " + std::string(kNoSpaceAdvice)},
        Scenario<FullDiskRows>{"loginStepWithOneFreePage", &FullDiskRows::loginStepWithOneFreePage, kOld, ""},
        Scenario<FullDiskRows>{"restoreAtTheSwitchWithOneFreePage", &FullDiskRows::restoreAtTheSwitchWithOneFreePage,
                               kOld, ""},
        Scenario<FullDiskRows>{"fullDiskAtStagingThenSpaceFreed", &FullDiskRows::fullDiskAtStagingThenSpaceFreed, kOld,
                               ""},
        Scenario<FullDiskRows>{"serverRestartedOnAFullDisk", &FullDiskRows::serverRestartedOnAFullDisk, kOld, ""},
        Scenario<FullDiskRows>{"stopOnAFullDiskThenSpaceFreed", &FullDiskRows::stopOnAFullDiskThenSpaceFreed, kOld,
                               kStarted},
        Scenario<FullDiskRows>{"stopWithNoFileLeftThenSpaceFreed", &FullDiskRows::stopWithNoFileLeftThenSpaceFreed,
                               kOld, kStarted},
        Scenario<FullDiskRows>{"stopWithThreeFreePagesThenSpaceFreed",
                               &FullDiskRows::stopWithThreeFreePagesThenSpaceFreed, kOld, kStarted},
        Scenario<FullDiskRows>{"startOnAFullDiskAfterAStopThenSpaceFreed",
                               &FullDiskRows::startOnAFullDiskAfterAStopThenSpaceFreed, kOld, kStarted},
        Scenario<FullDiskRows>{"startWithTwoFilesLeftAfterAStopThenSpaceFreed",
                               &FullDiskRows::startWithTwoFilesLeftAfterAStopThenSpaceFreed, kOld, kStarted},
        Scenario<FullDiskRows>{"updateWithOneFreePageBeforeTheSwitchThenSpaceFreed",
                               &FullDiskRows::updateWithOneFreePageBeforeTheSwitchThenSpaceFreed, kNew,
                               installed(kNew)},
        Scenario<FullDiskRows>{"updateWithThreeFreePagesBeforeTheSwitchThenSpaceFreed",
                               &FullDiskRows::updateWithThreeFreePagesBeforeTheSwitchThenSpaceFreed, kNew,
                               installed(kNew)},
        Scenario<FullDiskRows>{"updateWithFourFreePagesBeforeTheSwitchThenSpaceFreed",
                               &FullDiskRows::updateWithFourFreePagesBeforeTheSwitchThenSpaceFreed, kNew,
                               installed(kNew)},
        Scenario<FullDiskRows>{"updateWithFiveFreePagesBeforeTheSwitch",
                               &FullDiskRows::updateWithFiveFreePagesBeforeTheSwitch, kNew, installed(kNew)},
        Scenario<FullDiskRows>{"rollbackWithThreeFreePagesThenSpaceFreed",
                               &FullDiskRows::rollbackWithThreeFreePagesThenSpaceFreed, kOld, kRolledBack},
        Scenario<FullDiskRows>{"rollbackWithTwoFilesLeftThenSpaceFreed",
                               &FullDiskRows::rollbackWithTwoFilesLeftThenSpaceFreed, kOld, kRolledBack},
        Scenario<FullDiskRows>{"diskFilledAsTheServerCommitsAStopThenSpaceFreed",
                               &FullDiskRows::diskFilledAsTheServerCommitsAStopThenSpaceFreed, kOld, kStarted},
        Scenario<FullDiskRows>{"diskFilledAsTheServerCommitsAnUpdate",
                               &FullDiskRows::diskFilledAsTheServerCommitsAnUpdate, kNew, installed(kNew)},
        Scenario<FullDiskRows>{"diskFilledAsTheServerCommitsARollback",
                               &FullDiskRows::diskFilledAsTheServerCommitsARollback, kOld, kRolledBack},
        Scenario<FullDiskRows>{"diskFilledAsTheServerCommitsARepair",
                               &FullDiskRows::diskFilledAsTheServerCommitsARepair, kOld,
                               "Managed runtime repaired and verified"},
        Scenario<FullDiskRows>{"diskFilledAsTheServerCommitsARestart",
                               &FullDiskRows::diskFilledAsTheServerCommitsARestart, kOld,
                               "Kiv server restarted and verified"},
        Scenario<FullDiskRows>{.name = "stopOnAFullBtrfsHomeThenSpaceFreed",
                               .live = &FullDiskRows::stopOnAFullBtrfsHomeThenSpaceFreed,
                               .serving = kOld,
                               .reply = kStarted},
        Scenario<FullDiskRows>{.name = "startOnAFullBtrfsHomeAfterAStopThenSpaceFreed",
                               .live = &FullDiskRows::startOnAFullBtrfsHomeAfterAStopThenSpaceFreed,
                               .serving = kOld,
                               .reply = kStarted},
        Scenario<FullDiskRows>{.name = "stopOnABtrfsHomeWithFullMetadataThenSpaceFreed",
                               .live = &FullDiskRows::stopOnABtrfsHomeWithFullMetadataThenSpaceFreed,
                               .serving = kOld,
                               .reply = kStarted},
        Scenario<FullDiskRows>{.name = "startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed",
                               .live = &FullDiskRows::startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed,
                               .serving = kOld,
                               .reply = kStarted}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
