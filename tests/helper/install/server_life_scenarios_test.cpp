// The server's life on a user's machine, end to end, one row per thing that happens to it: the
// built helper and kiv-launchd, real npm against the loopback registry and the packaged fake
// server. Each subsystem passes its own tests; these rows guard the seams between them (a verb run
// inside another job's process tree, a record a later verb trusts, a disk that fills half-way). Every
// row ends with exactly one healthy server answering, or, where the row says so, none and a reply
// that says why, and with no record or file left half written.

#include "server_life_fixture.h"

#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "support/fake_server_control.h"

namespace {

// What the release before boots were recorded wrote of a job's record.
const std::vector<std::string> kKeysWithoutBootId = {"definition", "plistPath", "environment", "supervisor",
                                                     "supervisorReady", "process", "runs", "lastExit"};

// The record reduced to what a release wrote.
json earlierRecord(const json& current, const std::vector<std::string>& keys) {
    json earlier = json::object();
    for (const std::string& key : keys) {
        if (current.contains(key)) earlier[key] = current[key];
    }
    return earlier;
}

// What opens a server whose stop's receipt is gone.
constexpr const char* kPutTheReceiptBack =
    "the server keeps its admissions closed for a Stop made earlier, and this computer no longer holds the receipt "
    "that reopens them. Put maintenance-lease.json back into ~/.kiv-glasses from the Trash or from a backup of your "
    "home folder, then try again.";
// What opens a server whose stop's receipt was never saved on this computer.
constexpr const char* kTheReceiptMadeAgain =
    "he server keeps its admissions closed for a Stop made earlier, and its receipt was never saved on this computer "
    "(the disk refused it, or Kiv Control was stopped before it could save it), so there is none to put back. Kiv "
    "Control made it again from what it kept when it asked for the change: try again.";
// The same, as every locked verb names the lost key, whether or not its sentence begins with it.
const std::string kTheLostKey = std::string(kPutTheReceiptBack).substr(std::string_view("the ").size());
// A lifecycle change refused before it touched the server, for want of room for its records.
std::string noRoomToRecord(const std::string& change, const std::string& standing) {
    return "There is no room to record " + change + ", so nothing was changed. " + standing + " " +
           std::string(kFullDiskAdvice);
}
constexpr const char* kStillRunning = "The server is still running.";
// Files (inodes) enough for an install and an update, few enough to use up in a moment.
constexpr std::uintmax_t kFilesOfASmallHome = 20000;
constexpr const char* kNotRunning = "The server is not running.";
constexpr const char* kStarted = "Kiv server started and verified";
constexpr const char* kStopped = "Kiv server stopped with admissions durably closed until authorized Start";
const std::string kRolledBack = "Rolled back to server " + std::string(kOld) + " and verified it";
constexpr const char* kNothingToReconcile = "Recovery check complete; no interrupted lifecycle work found";

class ServerLife : public ServerLifeFixture {
public:
    using ServerLifeFixture::ServerLifeFixture;
    // The Doctor's row of that name, as it reads now; empty when it has none.
    json doctorRow(const std::string& name) const {
        for (const json& row : helperRun({"doctor"}).reply.value("details", json::object()).value("checks", json::array())) {
            if (row.value("name", "") == name) return row;
        }
        return json::object();
    }

    // --- The rows -------------------------------------------------------------------------------

    InstallRun firstInstall() {
        serveStagedGenerations();
        return helperRun({"install", "--version", kOld});
    }

    // KeepAlive brings a killed server back as another process.
    InstallRun serverKilled() {
        if (!requireFirstInstall()) return {};
        const pid_t before = serverPID().value_or(0);
        EXPECT_GT(before, 1) << "no server to kill";
        if (before <= 1) return {};
        // The job leads its own process group: the server and every process it started.
        ::kill(-before, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] {
            return serverPID().value_or(before) != before && servesHealthy(loadManifest(helper()).value());
        })) << "the killed server did not come back";
        return helperRun({"status"});
    }

    // The recovery check gives the server a new supervisor from inside the recovery job's process
    // tree; the update then refreshes the recovery job, whose unload must leave that supervisor be.
    // No verb may run between the kill and the check, since any verb would take the lost job over
    // itself: the recovery job is loaded again to run once, a few seconds later, instead of a minute.
    InstallRun supervisorKilledThenUpdate() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        launchctl(helper(), {"bootout", recoveryServiceTarget(helper())});
        const fs::path recoveryAgent = helper().paths().recoveryPlistURL;
        std::string agent = readFile(recoveryAgent);
        agent = std::regex_replace(agent, std::regex(R"((<key>StartInterval</key>\s*<integer>)\d+)"),
                                   "$01" + std::to_string(kRecoveryCheckSeconds));
        agent = std::regex_replace(agent, std::regex(R"((<key>RunAtLoad</key>\s*)<true/>)"), "$01<false/>");
        writeFile(recoveryAgent, agent);
        EXPECT_EQ(launchctl(helper(), {"bootstrap", launchDomain(helper()), recoveryAgent.string()}).code, 0);
        const json lost = jobRecord(KivControlHelper::label).value("supervisor", json::object());
        const ProcessIdentity supervisor = identityOf(jobRecord(KivControlHelper::label), "supervisor");
        EXPECT_TRUE(isRunning(supervisor)) << "no supervisor to kill";
        if (!isRunning(supervisor)) return {};
        ::kill(supervisor.pid, SIGKILL);

        EXPECT_TRUE(lifecycle::eventually(
            [&] {
                const json server = jobRecord(KivControlHelper::label);
                const json recovery = jobRecord(std::string(KivControlHelper::recoveryLabel));
                return server.value("supervisor", json()) != lost && server.value("supervisorReady", false) &&
                       isRunning(identityOf(server, "supervisor")) && recovery.value("runs", 0) >= 1 &&
                       !isRunning(identityOf(recovery, "process"));
            },
            3 * kRecoveryCheckSeconds))
            << "the recovery check gave the server no new supervisor";
        return helperRun({"update"});
    }

    // A logout ends every process of the session; the next login runs the autostart entry.
    InstallRun logoutThenLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        stopEveryJob(Boot::same);
        EXPECT_FALSE(answersOnPort()) << "a server outlived the logout";
        const ProgramRun login = runProgram("/bin/sh", {"-c", autostartExec()}, environment());
        EXPECT_EQ(login.exitStatus, 0) << login.standardError;
        EXPECT_EQ(login.standardError, "");
        return afterLogin();
    }

    // After a reboot nothing of the old boot is trusted; the login step loads the agents again.
    InstallRun rebootThenLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        stopEveryJob(Boot::another);
        const ProgramRun login = runProgram(kiv_build::launchdBinary, {"login"}, environment());
        EXPECT_EQ(login.exitStatus, 0) << login.standardError;
        return afterLogin();
    }

    // After a reboot, before the login step has run, the status says the server starts at login;
    // Start then loads what the login step would, the recovery job with the server.
    InstallRun rebootThenStartBeforeTheLoginStep() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        stopEveryJob(Boot::another);
        const json waiting = helperRun({"status"}).reply.value("details", json::object());
        EXPECT_EQ(waiting.value("runtimeState", ""), "stopped");
        EXPECT_EQ(waiting.value("desiredState", ""), "running");
        EXPECT_EQ(waiting.value("startsAtLogin", false), true) << "the status does not say the login step starts it";
        const json recoveryRow = doctorRow("Recovery controller");
        EXPECT_EQ(recoveryRow.value("detail", ""), "Loads at the next login \u00B7 Start loads it now") << recoveryRow;
        const InstallRun started = helperRun({"start"});
        EXPECT_TRUE(recoveryServiceLoaded(helper())) << "Start did not load the recovery job";
        const json after = started.reply.value("details", json::object());
        EXPECT_EQ(after.value("recoveryLoaded", false), true);
        EXPECT_EQ(after.value("startsAtLogin", true), false);
        return started;
    }

    InstallRun updateWhileServing() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        return helperRun({"update"});
    }

    // The newer release's server never gets local Whisper ready: the update puts the old one back.
    InstallRun brokenReleaseRolledBack() {
        serveStagedGenerations(
            {{"versions", {{kNew, {{"rules", json::array({{{"path", "/api/health"},
                                                           {"json", lifecycle::whisperFailedHealth()}}})}}}}}});
        if (!requireFirstInstall(false)) return {};
        settleRecoveryAgent();
        return helperRun({"update"});
    }

    // An update that starts while another holds the lock is refused at once and changes nothing.
    InstallRun twoOperationsAtOnce() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        auto first = std::async(std::launch::async, [&] { return helperRun({"update"}); });
        EXPECT_TRUE(lifecycle::eventually([&] { return !readFile(helper().paths().mutationLockURL).empty(); }))
            << "the first update never took the lock";
        const InstallRun second = helperRun({"update"});
        EXPECT_EQ(second.message(), kLockHeld) << second.program.standardError;
        return first.get();
    }

    // The user stops the server, then removes the application: its support folder and its launch
    // agents go, while the server's own folder (~/.kiv-glasses, with its data, its pairing token and
    // the stop it keeps committed) stays. Installing again is the user's Start: it opens that stop.
    InstallRun stopUninstallThenInstall() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        return uninstallThenInstall();
    }

    // An earlier release's Stop kept its receipt in the runtime folder; the first locked command of
    // this release, whichever it is (a setting changed here), moves it into the server's folder, so
    // removing the application before any minute's check leaves the key with the stop it opens, and
    // installing again opens the server. A damaged file in the server's folder (`damaged`, the
    // bytes of a save cut short) never holds the whole receipt back: it is set aside beside it,
    // where a person finds it.
    InstallRun earlierReleasesStopThenASettingThenUninstallAndInstall(const std::optional<std::string>& damaged) {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const fs::path& receipt = helper().paths().maintenanceLeaseURL;
        fs::rename(receipt, helper().paths().runtimeFolderMaintenanceLeaseURL);
        if (damaged) writeFile(receipt, *damaged);
        helperRun({"set-meeting-preview", "off"});
        if (damaged) {
            EXPECT_EQ(readFile(fs::path(receipt.string() + ".damaged")), *damaged) << "the damaged file was not set aside";
        }
        return uninstallThenInstall();
    }
    InstallRun earlierReleasesStopThenASettingThenUninstallAndInstall() {
        return earlierReleasesStopThenASettingThenUninstallAndInstall(std::nullopt);
    }
    InstallRun earlierReleasesStopBesideADamagedReceiptThenASettingThenUninstallAndInstall() {
        return earlierReleasesStopThenASettingThenUninstallAndInstall("{\"id\":\"cut sho");
    }

    // The application removed as a user removes it (its support folder and launch agents), then
    // installed again.
    InstallRun uninstallThenInstall() {
        fs::remove_all(helper().paths().support);
        for (const auto& agent : fs::directory_iterator(helper().paths().plistURL.parent_path())) {
            if (agent.path().filename().string().starts_with("com.kiv.")) fs::remove(agent.path());
        }
        return helperRun({"install", "--version", kOld});
    }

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
        EXPECT_NE(login.standardError.find(kFullDiskAdvice), std::string::npos) << login.standardError;
        EXPECT_FALSE(answersOnPort()) << "a server serves without its supervisor";
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::label, 0), 0);
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::recoveryLabel, 0), 0);
        disk->makeRoom();
        return helperRun({"start"}, ownNpm);
    }

    // The update's restore at the switch meets a job store with one page to spare (filled while
    // kiv-launchd holds still after the restore's enable, the candidate booted out by then): the
    // previous server's supervisor cannot record its start and gives it up, so no server serves
    // without a supervisor, and the reply says the server is down and comes back once there is
    // room; once there is room, Repair brings the previous server back.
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
        EXPECT_EQ(update.message(), kNotRestoredForWantOfSpace) << update.program.standardError;
        const auto listeners = ownershipSnapshot(helper()).allListenerPIDs();
        EXPECT_TRUE(listeners.empty() || settledSupervisorsOf(KivControlHelper::label, 1) == 1)
            << "a server serves without its supervisor";
        disk->makeRoom();
        return helperRun({"repair"});
    }

    // The server's record as the previous release wrote it (only `keys`), then its supervisor lost
    // before any verb of this release met the record, as on a machine just updated: the next verb
    // takes the running server over instead of starting a second one beside it or blaming it.
    InstallRun previousReleaseRecordThenSupervisorLost(const std::vector<std::string>& keys) {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const json current = jobRecord(KivControlHelper::label);
        const json earlier = earlierRecord(current, keys);
        // Read from the record, not asked of kiv-launchd: any verb would adopt the record first.
        const pid_t server = identityOf(current, "process").pid;
        EXPECT_GT(server, 1) << "no server to take over";
        const ProcessIdentity supervisor = identityOf(current, "supervisor");
        EXPECT_TRUE(isRunning(supervisor));
        writeFile(jobStore() / "jobs" / (std::string(KivControlHelper::label) + ".json"), earlier.dump(2));
        ::kill(supervisor.pid, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] { return !isRunning(supervisor); }));
        const InstallRun status = helperRun({"status"});
        EXPECT_EQ(serverPID(), server) << "the running server was not taken over";
        return status;
    }
    InstallRun recordWithoutLoadMarkThenSupervisorLost() {
        return previousReleaseRecordThenSupervisorLost({"definition", "plistPath", "environment", "bootId", "supervisor",
                                                        "supervisorReady", "resumed", "process", "runs", "lastExit"});
    }
    InstallRun recordWithoutBootIdThenSupervisorLost() { return previousReleaseRecordThenSupervisorLost(kKeysWithoutBootId); }

    // The recovery job between two of its checks when its supervisor, started by the release before
    // boots were recorded, is lost: the job stays loaded, as its record was written in this boot.
    InstallRun idleRecoveryRecordWithoutBootIdThenSupervisorLost() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        const std::string label(KivControlHelper::recoveryLabel);
        const json current = jobRecord(label);
        const ProcessIdentity supervisor = identityOf(current, "supervisor");
        EXPECT_TRUE(isRunning(supervisor));
        writeFile(jobStore() / "jobs" / (label + ".json"), earlierRecord(current, kKeysWithoutBootId).dump(2));
        ::kill(supervisor.pid, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] { return !isRunning(supervisor); }));
        const InstallRun status = helperRun({"status"});
        EXPECT_EQ(status.reply.value("details", json::object()).value("recoveryLoaded", false), true)
            << "the idle recovery job was dropped";
        EXPECT_EQ(supervisorsOf(label), 1);
        return status;
    }

    // A server that starts a helper process detached, in a session of its own: Stop ends it with the
    // server, Start's server starts another, and the update ends that one too.
    InstallRun detachedChildThenStopStartAndUpdate() {
        serveStagedGenerations({{"detachedChild", true}});
        if (!requireFirstInstall(false)) return {};
        const pid_t first = nextDetachedChild(0);
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        EXPECT_TRUE(lifecycle::eventually([&] { return !processAlive(first); })) << "the detached child outlived Stop";
        const InstallRun started = helperRun({"start"});
        EXPECT_TRUE(started.ok()) << started.program.standardOutput << started.program.standardError;
        const pid_t second = nextDetachedChild(1);
        settleRecoveryAgent();
        const InstallRun updated = helperRun({"update"});
        EXPECT_TRUE(lifecycle::eventually([&] { return !processAlive(second); })) << "the detached child outlived the update";
        nextDetachedChild(2);
        EXPECT_EQ(liveDetachedChildren(), 1u);
        return updated;
    }

    // The same server, then the app removed as a user does (both agents booted out and removed, the
    // support folder removed): nothing of the server is left running.
    InstallRun detachedChildThenUninstall() {
        serveStagedGenerations({{"detachedChild", true}});
        if (!requireFirstInstall(false)) return {};
        const pid_t child = nextDetachedChild(0);
        waitForRecoveryRun();
        for (const std::string& target : {serverTarget(), recoveryServiceTarget(helper())}) {
            EXPECT_EQ(launchctl(helper(), {"bootout", target}).code, 0) << target;
        }
        for (const fs::path& removed : {helper().paths().plistURL, helper().paths().recoveryPlistURL, helper().paths().support}) {
            fs::remove_all(removed);
        }
        EXPECT_TRUE(lifecycle::eventually([&] { return !processAlive(child); })) << "the detached child outlived the uninstall";
        EXPECT_EQ(liveDetachedChildren(), 0u);
        return helperRun({"status"});
    }

    // --- A receipt the serving server no longer holds ---------------------------------------------
    // The receipt is a key, the server's answer the fact: a stop's receipt whose operation the serving
    // server does not hold is over, and neither the minute's check nor Start stops that server or waits
    // for it. The recovery job is booted out, so that the minute's check is the one each row runs.

    // Start killed once the server confirmed the release, before the receipt's deletion.
    InstallRun startKilledAtTheReceiptsRemoval() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const InstallRun killed = runHelperWith({"start"}, withStopPoint(npm->environmentFor(environment()),
                                                                         "release-confirmed"));
        EXPECT_EQ(killed.program.exitStatus, 128 + SIGKILL) << killed.program.standardError;
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "the receipt went with the release";
        return killed;
    }
    InstallRun startKilledAtTheReceiptsRemovalThenAMinutesCheck() {
        startKilledAtTheReceiptsRemoval();
        return minutesCheckWhileServing();
    }
    // Start again at once: the server serves, and the receipt it ended goes.
    InstallRun startKilledAtTheReceiptsRemovalThenStart() {
        startKilledAtTheReceiptsRemoval();
        const InstallRun started = helperRun({"start"});
        EXPECT_EQ(started.message(), "Kiv server is already running") << started.program.standardError;
        EXPECT_LT(started.program.seconds, 10);
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the ended receipt stayed";
        return minutesCheckWhileServing();
    }

    // An earlier stop's receipt comes back from a backup after a later Stop and Start.
    InstallRun stopReceiptRestoredFromABackup() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        EXPECT_TRUE(receiptOfAStopAndStart()) << "the later Stop and Start failed";
        writeFile(helper().paths().maintenanceLeaseURL, *earlier);
        return minutesCheckWhileServing();
    }

    // A release before the receipt moved to the server's folder left one in the runtime folder.
    InstallRun stopReceiptLeftByAnEarlierRelease() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        writeFile(helper().paths().runtimeFolderMaintenanceLeaseURL, *earlier);
        return minutesCheckWhileServing();
    }

    // A stop's receipt the server no longer holds, with the server stopped as the check of an earlier
    // release left it: Start's server opens at once and the gate clears the receipt.
    InstallRun staleStopReceiptThenStart() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        writeFile(helper().paths().maintenanceLeaseURL, *earlier);
        EXPECT_EQ(launchctl(helper(), {"bootout", serverTarget()}).code, 0);
        EXPECT_TRUE(lifecycle::eventually([&] { return !answersOnPort(); })) << "the server outlived its bootout";
        const InstallRun started = helperRun({"start"});
        EXPECT_LT(started.program.seconds, 15) << started.program.standardError;
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the ended receipt stayed";
        return started;
    }

    // Two receipts, the real one of a Stop the server holds and a copy of an earlier stop's, the copy
    // saved later by its file's time (a clock stepped back, or a folder restored by a plain copy):
    // the server's answer, not the time, decides which opens it, and the other goes only then. The
    // copy lies in the runtime folder, or in the server's folder with the real one in the runtime
    // folder, as an earlier release saved it. Start opens the server, and the minute's check then
    // finds nothing left to do.
    InstallRun twoReceiptsTheCopyLookingNewer(bool copyInTheServersFolder) {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const fs::path& serversFolder = helper().paths().maintenanceLeaseURL;
        const fs::path& runtimeFolder = helper().paths().runtimeFolderMaintenanceLeaseURL;
        const fs::path real = copyInTheServersFolder ? runtimeFolder : serversFolder;
        if (copyInTheServersFolder) fs::rename(serversFolder, runtimeFolder);
        fs::last_write_time(real, fs::file_time_type::clock::now() - std::chrono::hours(1));
        writeFile(copyInTheServersFolder ? serversFolder : runtimeFolder, *earlier);

        const InstallRun status = helperRun({"status"});
        EXPECT_EQ(status.reply.value("details", json::object()).value("runtimeState", std::string()), "stopped");
        const InstallRun started = helperRun({"start"});
        EXPECT_EQ(started.message(), "Kiv server started and verified") << started.program.standardError;
        EXPECT_LT(started.program.seconds, 15) << "Start waited for a receipt the server does not hold";
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "a receipt stayed after the release";
        EXPECT_FALSE(fs::exists(runtimeFolder));
        return minutesCheckWhileServing();
    }
    InstallRun twoReceiptsTheCopyInTheRuntimeFolderLookingNewer() { return twoReceiptsTheCopyLookingNewer(false); }
    InstallRun twoReceiptsTheCopyInTheServersFolderLookingNewer() { return twoReceiptsTheCopyLookingNewer(true); }

    // The real receipt lost, a copy of an earlier stop's saved over it: Start fails at once and says
    // what opens the server, and so does Repair (never that Repair is required); with the receipt
    // back from a backup, Repair brings the server back.
    InstallRun theRealReceiptLostThenPutBack() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const fs::path& receipt = helper().paths().maintenanceLeaseURL;
        const std::string real = readFile(receipt);
        writeFile(receipt, *earlier);

        const InstallRun started = helperRun({"start"});
        EXPECT_NE(started.message().find(kPutTheReceiptBack), std::string::npos) << started.message();
        EXPECT_LT(started.program.seconds, 15) << "Start waited for an adoption that cannot come";
        const InstallRun repaired = helperRun({"repair"});
        EXPECT_NE(repaired.message().find(kPutTheReceiptBack), std::string::npos) << repaired.message();
        EXPECT_EQ(readFile(receipt), *earlier) << "a refusal changed the receipt";

        writeFile(receipt, real);
        return helperRun({"repair"});
    }

    // An earlier stop's receipt back from a backup while the serving server answers its health
    // route 503: the minute's check leaves the server serving, its admissions open, and keeps the
    // receipt for a later check, since only a healthy server is taken at its word; once the server
    // answers healthy again, that check clears it.
    InstallRun staleStopReceiptWhileTheServerIsUnhealthy() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        writeFile(helper().paths().maintenanceLeaseURL, *earlier);
        const FakeServerControl server(port);
        server.script(json::array({{{"path", "/api/health"}, {"status", 503}, {"json", {{"status", "starting"}}}}}));
        const pid_t before = serverPID().value_or(0);
        const InstallRun unhealthy = helperRun({"reconcile-automatic"});
        EXPECT_TRUE(unhealthy.ok()) << unhealthy.program.standardOutput << unhealthy.program.standardError;
        EXPECT_EQ(serverPID().value_or(0), before) << "the check stopped the server";
        const auto status = maintenanceStatus(helper());
        EXPECT_EQ(status ? stringMember(objectMember(&*status, "lifecycle"), "state") : std::nullopt, "accepting")
            << "the check closed the server";
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "the receipt went before the server answered healthy";
        server.script(json::array({{{"path", "/api/health"}, {"json", lifecycle::healthyHealth()}}}));
        return minutesCheckWhileServing();
    }

    // The stop's receipt deleted outright, then Start: the server comes up with its admissions kept
    // closed. Start, and after it Stop, Restart, Repair and Update, each refuses with the sentence
    // that names the lost key; with the receipt put back, Start opens the server the first time.
    InstallRun stopReceiptDeletedThenPutBack() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const fs::path& receipt = helper().paths().maintenanceLeaseURL;
        const std::string real = readFile(receipt);
        fs::remove(receipt);

        for (const char* verb : {"start", "stop", "restart", "repair", "update"}) {
            const InstallRun refused = helperRun({verb});
            EXPECT_FALSE(refused.ok()) << verb;
            EXPECT_NE(refused.message().find(kTheLostKey), std::string::npos) << verb << ": " << refused.message();
            EXPECT_FALSE(fs::exists(receipt)) << verb << " wrote a receipt";
        }
        writeFile(receipt, real);
        return helperRun({"start"});
    }

    // A Stop killed once the server committed it and before its receipt was saved: no receipt of it
    // was ever saved on this computer, so none can be put back from the Trash or a backup. The next
    // verb says so and makes the receipt again from what Kiv Control kept when it asked for the Stop
    // (the lease the server names for it completes it); Start then opens the server as after a Stop.
    // The killed run's reserved rooms (the receipt's, the stopped manifest's) are left as a killed
    // writer leaves them, swept by a write once they are a minute old.
    InstallRun stopKilledBeforeItsReceiptWasSavedThenTryAgain() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const InstallRun killed =
            runHelperWith({"stop"}, withStopPoint(npm->environmentFor(environment()), "commit-answered"));
        EXPECT_EQ(killed.program.exitStatus, 128 + SIGKILL) << killed.program.standardError;
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the killed stop saved its receipt";
        const auto aMinuteAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
        for (const fs::path& folder : {helper().paths().configDir, helper().paths().runtimeRoot}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename().string().ends_with(".tmp")) fs::last_write_time(entry.path(), aMinuteAgo);
            }
        }

        const InstallRun refused = helperRun({"restart"});
        EXPECT_FALSE(refused.ok());
        EXPECT_NE(refused.message().find(kTheReceiptMadeAgain), std::string::npos) << refused.message();
        EXPECT_EQ(refused.message().find("Put maintenance-lease.json back"), std::string::npos) << refused.message();
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "no receipt was made";
        return helperRun({"start"});
    }

    // The server's launch agent file removed while it serves: the Doctor names the missing file,
    // Repair knows its own server by the generation of the active manifest that the loaded job runs,
    // and writes the agent again; after a reboot, the login step starts the server from it.
    InstallRun launchAgentRemovedWhileServingThenRepairAndLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        const fs::path& agent = helper().paths().plistURL;
        fs::remove(agent);
        const json ownership = doctorRow("Runtime ownership");
        EXPECT_NE(ownership.value("detail", "").find(agent.filename().string()), std::string::npos)
            << "the Doctor does not name the missing file: " << ownership;
        const InstallRun repaired = helperRun({"repair"});
        EXPECT_TRUE(repaired.ok()) << repaired.program.standardOutput << repaired.program.standardError;
        EXPECT_TRUE(fs::exists(agent)) << "Repair did not write the agent again";
        stopEveryJob(Boot::another);
        const ProgramRun login = runProgram(kiv_build::launchdBinary, {"login"}, environment());
        EXPECT_EQ(login.exitStatus, 0) << login.standardError;
        return afterLogin();
    }

    // The server's launch agent is removed and the computer restarts: nothing loads the server at
    // the login step, and the Doctor names the missing file in the meantime. The minute's check the
    // login step starts writes the agent again from the active manifest and brings the server back.
    InstallRun launchAgentRemovedThenRebootAndLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        const fs::path& agent = helper().paths().plistURL;
        fs::remove(agent);
        stopEveryJob(Boot::another);
        const json ownership = doctorRow("Runtime ownership");
        EXPECT_EQ(ownership.value("state", ""), "error") << ownership;
        EXPECT_NE(ownership.value("detail", "").find(agent.filename().string()), std::string::npos)
            << "the Doctor does not name the missing file: " << ownership;
        const ProgramRun login = runProgram(kiv_build::launchdBinary, {"login"}, environment());
        EXPECT_EQ(login.exitStatus, 0) << login.standardError;
        const InstallRun back = afterLogin();
        EXPECT_TRUE(fs::exists(agent)) << "the server's launch agent was not written again";
        return back;
    }

    // --- A load that never ran, and a full disk in kiv-launchd's store or at staging ------------

    // The server's bootstrap is killed once kiv-launchd has recorded the job and before its
    // supervisor is handed it: loaded, and started by nothing. The recovery check, as its job runs
    // it, brings the server back; the login step that follows keeps it.
    InstallRun bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        EXPECT_EQ(launchctl(helper(), {"bootout", serverTarget()}).code, 0);
        Environment killedAtTheHandOver = environment();
        killedAtTheHandOver["KIV_LAUNCHD_TEST_STOP_AT"] = "record-saved";
        const ProgramRun bootstrap =
            runProgram(kiv_build::launchdBinary, {"bootstrap", launchDomain(helper()), helper().paths().plistURL.string()},
                       killedAtTheHandOver);
        EXPECT_EQ(bootstrap.exitStatus, 128 + SIGKILL) << bootstrap.standardError;
        EXPECT_TRUE(lifecycle::eventually([&] { return supervisorsOf(KivControlHelper::label) == 0; }))
            << "a supervisor kept a job it was never handed";
        EXPECT_FALSE(answersOnPort());

        const InstallRun check = helperRun({"reconcile-automatic"});
        EXPECT_TRUE(check.ok()) << check.program.standardOutput << check.program.standardError;
        EXPECT_TRUE(lifecycle::eventually([&] { return servesHealthy(loadManifest(helper()).value()); }))
            << "the recovery check left the loaded server down";
        const ProgramRun login = runProgram(kiv_build::launchdBinary, {"login"}, environment());
        EXPECT_EQ(login.exitStatus, 0) << login.standardError;
        return afterLogin();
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
        EXPECT_NE(update.message().find(kFullDiskAdvice), std::string::npos) << update.message();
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
    // Stop in a home with blocks to spare and no file (inode) left: refused as on a full disk.
    InstallRun stopWithNoFileLeftThenSpaceFreed() { return stopShortOfRoomThenSpaceFreed([&] { disk->useUpFiles(); }); }
    InstallRun stopShortOfRoomThenSpaceFreed(const std::function<void()>& useUpRoom,
                                             const std::string& fileSystem = "tmpfs") {
        if (!mountHomeToFill(fileSystem)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        useUpRoom();
        const InstallRun refused = helperRun({"stop"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the stop", kStillRunning)) << refused.program.standardError;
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
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->useUpFiles(2); });
    }
    InstallRun startOnAFullBtrfsHomeAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->fill(); }, "btrfs");
    }
    InstallRun startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed() {
        return startShortOfRoomAfterAStopThenSpaceFreed([&] { disk->fillMetadata(); }, "btrfs");
    }
    InstallRun startShortOfRoomAfterAStopThenSpaceFreed(const std::function<void()>& useUpRoom,
                                                        const std::string& fileSystem = "tmpfs") {
        if (!mountHomeToFill(fileSystem)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"}, ownNpm);
        EXPECT_EQ(stopped.message(), kStopped) << stopped.program.standardError;
        useUpRoom();
        const InstallRun refused = helperRun({"start"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the start", kNotRunning)) << refused.program.standardError;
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
        return rollbackShortOfRoomThenSpaceFreed([&] { disk->useUpFiles(2); });
    }
    InstallRun rollbackShortOfRoomThenSpaceFreed(const std::function<void()>& useUpRoom) {
        if (!mountSmallHome(roomForAnInstall(), kFilesOfASmallHome)) return {};
        if (!requireFirstInstall(true, ownNpm)) return {};
        settleRecoveryAgent();
        const InstallRun updated = helperRun({"update"}, ownNpm);
        EXPECT_EQ(updated.message(), installed(kNew)) << updated.program.standardError;
        useUpRoom();
        const InstallRun refused = helperRun({"rollback"}, ownNpm);
        EXPECT_EQ(refused.message(), noRoomToRecord("the rollback", kStillRunning)) << refused.program.standardError;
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

    // --- Homes on the file systems users keep them on ---------------------------------------------
    // A home on a fresh file system of `type` with room to spare, through the whole life of its
    // server: every change finds the room it asks for, whatever the file system counts of it.
    InstallRun lifeOnAHomeOf(const std::string& type) {
        if (!mountHomeOn(type, kImageOfAHome)) return {};
        if (!requireFirstInstall()) return {};
        // A setting is changed while the server is stopped, where its manifest tells its version.
        const std::pair<Arguments, std::string> changes[] = {{{"stop"}, kStopped},
                                                             {{"set-background-jobs", "off"}, ""},
                                                             {{"start"}, kStarted},
                                                             {{"restart"}, "Kiv server restarted and verified"},
                                                             {{"repair"}, ""},
                                                             {{"update"}, installed(kNew)}};
        for (const auto& [change, reply] : changes) {
            settleRecoveryAgent();
            const InstallRun changed = helperRun(change);
            EXPECT_TRUE(changed.ok()) << change.front() << ": " << changed.program.standardOutput
                                      << changed.program.standardError;
            if (!reply.empty()) EXPECT_EQ(changed.message(), reply) << changed.program.standardError;
        }
        settleRecoveryAgent();
        return helperRun({"rollback"});
    }
    InstallRun lifeOnABtrfsHome() { return lifeOnAHomeOf("btrfs"); }
    InstallRun lifeOnAnXfsHome() { return lifeOnAHomeOf("xfs"); }
    InstallRun lifeOnAnExt4Home() { return lifeOnAHomeOf("ext4"); }
    // Sparse: only what the rows write takes room on the test machine.
    static constexpr std::uintmax_t kImageOfAHome = std::uintmax_t{1} << 30;
};

struct Scenario {
    const char* name;
    InstallRun (ServerLife::*live)();
    // The version serving at the end; nothing when the row ends with no server.
    std::optional<std::string> serving;
    // The last reply's message, or its start when `replyStartsWith`; anything ok when empty.
    std::string reply;
    bool replyStartsWith = false;
    // The name the home's folder begins with.
    std::string_view home = kTestHomeName;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class ServerLifeScenarios : public ServerLife, public ::testing::WithParamInterface<Scenario> {
protected:
    ServerLifeScenarios() : ServerLife(GetParam().home) {}
};

TEST_P(ServerLifeScenarios, EndWithOneHealthyServerAndNothingHalfWritten) {
    const Scenario& scenario = GetParam();
    const InstallRun last = (this->*scenario.live)();
    if (IsSkipped() || HasFatalFailure()) return;

    if (scenario.reply.empty()) {
        EXPECT_TRUE(last.ok()) << last.program.standardOutput << last.program.standardError;
    } else if (scenario.replyStartsWith) {
        EXPECT_TRUE(last.message().starts_with(scenario.reply)) << last.message() << last.program.standardError;
    } else {
        EXPECT_EQ(last.message(), scenario.reply) << last.program.standardError;
    }
    if (scenario.serving) {
        expectOneHealthyServer(*scenario.serving);
    } else {
        expectNoServer();
    }
    expectNothingHalfWritten();
}

constexpr const char* kReleaseReconciled = "Completed maintenance release reconciled";
const std::string kFullDiskInstall = "Could not resolve server 6.29.0 on npm. " + std::string(kFullDiskAdvice);

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeScenarios,
    ::testing::Values(
        Scenario{"firstInstall", &ServerLife::firstInstall, kOld, installed(kOld)},
        Scenario{"serverKilled", &ServerLife::serverKilled, kOld, ""},
        Scenario{"supervisorKilledThenUpdate", &ServerLife::supervisorKilledThenUpdate, kNew, installed(kNew)},
        Scenario{"logoutThenLogin", &ServerLife::logoutThenLogin, kOld, ""},
        Scenario{"rebootThenLogin", &ServerLife::rebootThenLogin, kOld, ""},
        Scenario{"rebootThenStartBeforeTheLoginStep", &ServerLife::rebootThenStartBeforeTheLoginStep, kOld,
                 "Kiv server started and verified"},
        Scenario{"updateWhileServing", &ServerLife::updateWhileServing, kNew, installed(kNew)},
        Scenario{"brokenReleaseRolledBack", &ServerLife::brokenReleaseRolledBack, kOld,
                 "Update failed. The previous server 6.29.0 was restored and verified. Original error: ", true},
        Scenario{"twoOperationsAtOnce", &ServerLife::twoOperationsAtOnce, kNew, installed(kNew)},
        Scenario{"stopUninstallThenInstall", &ServerLife::stopUninstallThenInstall, kOld, installed(kOld)},
        Scenario{"earlierReleasesStopThenASettingThenUninstallAndInstall",
                 &ServerLife::earlierReleasesStopThenASettingThenUninstallAndInstall, kOld, installed(kOld)},
        Scenario{"fullDiskDuringInstall", &ServerLife::fullDiskDuringInstall, std::nullopt, kFullDiskInstall},
        Scenario{"fullDiskDuringUpdate", &ServerLife::fullDiskDuringUpdate, kOld,
                 "Could not resolve the latest npm server release. " + std::string(kFullDiskAdvice)},
        Scenario{"loginStepWithOneFreePage", &ServerLife::loginStepWithOneFreePage, kOld, ""},
        Scenario{"restoreAtTheSwitchWithOneFreePage", &ServerLife::restoreAtTheSwitchWithOneFreePage, kOld, ""},
        Scenario{"recordWithoutLoadMarkThenSupervisorLost", &ServerLife::recordWithoutLoadMarkThenSupervisorLost, kOld,
                 ""},
        Scenario{"recordWithoutBootIdThenSupervisorLost", &ServerLife::recordWithoutBootIdThenSupervisorLost, kOld, ""},
        Scenario{"idleRecoveryRecordWithoutBootIdThenSupervisorLost",
                 &ServerLife::idleRecoveryRecordWithoutBootIdThenSupervisorLost, kOld, ""},
        Scenario{"detachedChildThenStopStartAndUpdate", &ServerLife::detachedChildThenStopStartAndUpdate, kNew,
                 installed(kNew)},
        Scenario{"detachedChildThenUninstall", &ServerLife::detachedChildThenUninstall, std::nullopt, ""},
        // A receipt the serving server no longer holds.
        Scenario{"startKilledAtTheReceiptsRemovalThenAMinutesCheck",
                 &ServerLife::startKilledAtTheReceiptsRemovalThenAMinutesCheck, kOld, kReleaseReconciled},
        Scenario{"startKilledAtTheReceiptsRemovalThenStart", &ServerLife::startKilledAtTheReceiptsRemovalThenStart,
                 kOld, kNothingToReconcile},
        Scenario{"stopReceiptRestoredFromABackup", &ServerLife::stopReceiptRestoredFromABackup, kOld,
                 kReleaseReconciled},
        Scenario{"stopReceiptLeftByAnEarlierRelease", &ServerLife::stopReceiptLeftByAnEarlierRelease, kOld,
                 kReleaseReconciled},
        Scenario{"staleStopReceiptThenStart", &ServerLife::staleStopReceiptThenStart, kOld,
                 "Kiv server started and verified"},
        Scenario{"twoReceiptsTheCopyInTheRuntimeFolderLookingNewer",
                 &ServerLife::twoReceiptsTheCopyInTheRuntimeFolderLookingNewer, kOld, kNothingToReconcile},
        Scenario{"twoReceiptsTheCopyInTheServersFolderLookingNewer",
                 &ServerLife::twoReceiptsTheCopyInTheServersFolderLookingNewer, kOld, kNothingToReconcile},
        Scenario{"theRealReceiptLostThenPutBack", &ServerLife::theRealReceiptLostThenPutBack, kOld, ""},
        Scenario{"staleStopReceiptWhileTheServerIsUnhealthy", &ServerLife::staleStopReceiptWhileTheServerIsUnhealthy,
                 kOld, kReleaseReconciled},
        Scenario{"stopReceiptDeletedThenPutBack", &ServerLife::stopReceiptDeletedThenPutBack, kOld, kStarted},
        Scenario{"stopKilledBeforeItsReceiptWasSavedThenTryAgain",
                 &ServerLife::stopKilledBeforeItsReceiptWasSavedThenTryAgain, kOld, kStarted},
        Scenario{"earlierReleasesStopBesideADamagedReceiptThenASettingThenUninstallAndInstall",
                 &ServerLife::earlierReleasesStopBesideADamagedReceiptThenASettingThenUninstallAndInstall, kOld,
                 installed(kOld)},
        Scenario{"launchAgentRemovedWhileServingThenRepairAndLogin",
                 &ServerLife::launchAgentRemovedWhileServingThenRepairAndLogin, kOld, ""},
        Scenario{"launchAgentRemovedThenRebootAndLogin", &ServerLife::launchAgentRemovedThenRebootAndLogin, kOld, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LoadsAndFullStores, ServerLifeScenarios,
    ::testing::Values(Scenario{"bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin",
                               &ServerLife::bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin, kOld, ""},
                      Scenario{"fullDiskAtStagingThenSpaceFreed", &ServerLife::fullDiskAtStagingThenSpaceFreed, kOld, ""},
                      Scenario{"serverRestartedOnAFullDisk", &ServerLife::serverRestartedOnAFullDisk, kOld, ""},
                      Scenario{"stopOnAFullDiskThenSpaceFreed", &ServerLife::stopOnAFullDiskThenSpaceFreed, kOld,
                               kStarted},
                      Scenario{"stopWithNoFileLeftThenSpaceFreed", &ServerLife::stopWithNoFileLeftThenSpaceFreed, kOld,
                               kStarted},
                      Scenario{"stopWithThreeFreePagesThenSpaceFreed",
                               &ServerLife::stopWithThreeFreePagesThenSpaceFreed, kOld, kStarted},
                      Scenario{"startOnAFullDiskAfterAStopThenSpaceFreed",
                               &ServerLife::startOnAFullDiskAfterAStopThenSpaceFreed, kOld, kStarted},
                      Scenario{"startWithTwoFilesLeftAfterAStopThenSpaceFreed",
                               &ServerLife::startWithTwoFilesLeftAfterAStopThenSpaceFreed, kOld, kStarted},
                      Scenario{"updateWithOneFreePageBeforeTheSwitchThenSpaceFreed",
                               &ServerLife::updateWithOneFreePageBeforeTheSwitchThenSpaceFreed, kNew, installed(kNew)},
                      Scenario{"updateWithThreeFreePagesBeforeTheSwitchThenSpaceFreed",
                               &ServerLife::updateWithThreeFreePagesBeforeTheSwitchThenSpaceFreed, kNew,
                               installed(kNew)},
                      Scenario{"updateWithFourFreePagesBeforeTheSwitchThenSpaceFreed",
                               &ServerLife::updateWithFourFreePagesBeforeTheSwitchThenSpaceFreed, kNew,
                               installed(kNew)},
                      Scenario{"updateWithFiveFreePagesBeforeTheSwitch", &ServerLife::updateWithFiveFreePagesBeforeTheSwitch,
                               kNew, installed(kNew)},
                      Scenario{"rollbackWithThreeFreePagesThenSpaceFreed",
                               &ServerLife::rollbackWithThreeFreePagesThenSpaceFreed, kOld, kRolledBack},
                      Scenario{"rollbackWithTwoFilesLeftThenSpaceFreed",
                               &ServerLife::rollbackWithTwoFilesLeftThenSpaceFreed, kOld, kRolledBack},
                      Scenario{"diskFilledAsTheServerCommitsAStopThenSpaceFreed",
                               &ServerLife::diskFilledAsTheServerCommitsAStopThenSpaceFreed, kOld, kStarted},
                      Scenario{"diskFilledAsTheServerCommitsAnUpdate", &ServerLife::diskFilledAsTheServerCommitsAnUpdate,
                               kNew, installed(kNew)},
                      Scenario{"diskFilledAsTheServerCommitsARollback",
                               &ServerLife::diskFilledAsTheServerCommitsARollback, kOld, kRolledBack},
                      Scenario{"diskFilledAsTheServerCommitsARepair", &ServerLife::diskFilledAsTheServerCommitsARepair,
                               kOld, "Managed runtime repaired and verified"},
                      Scenario{"diskFilledAsTheServerCommitsARestart", &ServerLife::diskFilledAsTheServerCommitsARestart,
                               kOld, "Kiv server restarted and verified"}),
    [](const auto& info) { return std::string(info.param.name); });

// A home path with blanks and letters beyond ASCII, as users name their folders.
constexpr std::string_view kHomeNamedByItsUser = "kiv home Zoë Ærøskøbing";

INSTANTIATE_TEST_SUITE_P(
    HomeFileSystems, ServerLifeScenarios,
    ::testing::Values(Scenario{.name = "lifeOnABtrfsHome", .live = &ServerLife::lifeOnABtrfsHome, .serving = kOld,
                               .reply = kRolledBack},
                      Scenario{.name = "lifeOnAnXfsHome", .live = &ServerLife::lifeOnAnXfsHome, .serving = kOld,
                               .reply = kRolledBack, .home = kHomeNamedByItsUser},
                      Scenario{.name = "lifeOnAnExt4Home", .live = &ServerLife::lifeOnAnExt4Home, .serving = kOld,
                               .reply = kRolledBack, .home = kHomeNamedByItsUser},
                      Scenario{.name = "stopOnAFullBtrfsHomeThenSpaceFreed",
                               .live = &ServerLife::stopOnAFullBtrfsHomeThenSpaceFreed, .serving = kOld,
                               .reply = kStarted},
                      Scenario{.name = "startOnAFullBtrfsHomeAfterAStopThenSpaceFreed",
                               .live = &ServerLife::startOnAFullBtrfsHomeAfterAStopThenSpaceFreed, .serving = kOld,
                               .reply = kStarted},
                      Scenario{.name = "stopOnABtrfsHomeWithFullMetadataThenSpaceFreed",
                               .live = &ServerLife::stopOnABtrfsHomeWithFullMetadataThenSpaceFreed, .serving = kOld,
                               .reply = kStarted},
                      Scenario{.name = "startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed",
                               .live = &ServerLife::startOnABtrfsHomeWithFullMetadataAfterAStopThenSpaceFreed,
                               .serving = kOld, .reply = kStarted}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
