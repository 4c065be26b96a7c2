// The server's life on a user's machine, end to end, one row per thing that happens to it: the
// built helper and kiv-launchd, real npm against the loopback registry and the packaged fake
// server. Each subsystem passes its own tests; these rows guard the seams between them (a verb run
// inside another job's process tree, a record a later verb trusts, a disk that fills half-way). Every
// row ends with exactly one healthy server answering, or, where the row says so, none and a reply
// that says why, and with no record or file left half written.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "install_fixture.h"
#include "files/full_disk.h"
#include "http/loopback_http.h"
#include "runtime/launchd_control.h"
#include "support/npm_replay.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;

constexpr const char* kOld = "6.29.0";
constexpr const char* kNew = "6.30.1";
// The recovery job's interval in the row that needs its check soon: long enough that its next run
// never meets the update that follows.
constexpr int kRecoveryCheckSeconds = 5;
// An update whose restore at the switch found no room for the previous server's job.
constexpr const char* kNotRestoredForWantOfSpace =
    "The server is not running: it could not be restored, as there is not enough free space on this computer. Free "
    "some space: Kiv Control then restores it within a minute, or choose Repair Managed Runtime.";
constexpr const char* kLockHeld =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper exits.";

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

std::string installed(const std::string& version) { return "Kiv Glasses Server " + version + " installed and verified"; }

// The NUL-separated strings of a /proc file of `pid`.
std::vector<std::string> procStrings(const fs::path& file) {
    const std::string text = readFile(file);
    std::vector<std::string> strings;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\0', from);
        strings.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return strings;
}

class ServerLife : public installing::InstallTest {
public:
    static void SetUpTestSuite() {
        if (nodeAndNpmAvailable()) npm = std::make_unique<NpmReplay>();
    }
    static void TearDownTestSuite() { npm.reset(); }

    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    }
    // The jobs go before the small disk they keep files open on.
    void TearDown() override {
        bootOutJobs();
        disk.reset();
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
        json recoveryRow;
        for (const json& row : helperRun({"doctor"}).reply.value("details", json::object()).value("checks", json::array())) {
            if (row.value("name", "") == "Recovery controller") recoveryRow = row;
        }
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
        EXPECT_EQ(supervisorsOf(KivControlHelper::label), 0);
        EXPECT_EQ(supervisorsOf(std::string(KivControlHelper::recoveryLabel)), 0);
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
        EXPECT_TRUE(listeners.empty() || supervisorsOf(KivControlHelper::label) == 1)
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

    // --- What every row ends with ---------------------------------------------------------------

    // One server answers healthy as the active manifest's `version`, one supervisor runs it.
    void expectOneHealthyServer(const std::string& version) const {
        const auto manifest = loadManifest(helper());
        ASSERT_TRUE(manifest.has_value()) << "no active manifest";
        EXPECT_EQ(manifest->version, version);
        EXPECT_TRUE(lifecycle::eventually([&] { return servesHealthy(*manifest); })) << "no healthy server answers";
        const auto listeners = ownershipSnapshot(helper()).allListenerPIDs();
        EXPECT_EQ(listeners.size(), 1u) << "servers listening";
        EXPECT_EQ(listeners, std::set<pid_t>{serverPID().value_or(0)}) << "the listener is not the managed server";
        EXPECT_EQ(supervisorsOf(KivControlHelper::label), 1) << "supervisors of the server";
    }

    void expectNoServer() const {
        EXPECT_FALSE(listening());
        EXPECT_FALSE(fs::exists(helper().paths().manifestURL));
        EXPECT_EQ(supervisorsOf(KivControlHelper::label), 0);
    }

    // No temporary file of a durable write or a copy, no staging left, no transaction, and every
    // record of the helper and of kiv-launchd reads whole.
    void expectNothingHalfWritten() const {
        std::error_code error;
        const auto options = fs::directory_options::skip_permission_denied;
        for (fs::recursive_directory_iterator entry(home.path(), options, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name == "node_modules" || entry->path() == FakeRegistry::npmCache(home)) {
                entry.disable_recursion_pending();
                continue;
            }
            // The durable writer's hidden ".tmp" files, the copies' ".new" and kiv-launchd's "<file>.tmp-<pid>".
            const bool temporary = name.ends_with(".new") || (name.starts_with(".") && name.ends_with(".tmp")) ||
                                   name.find(".tmp-") != std::string::npos;
            EXPECT_FALSE(temporary) << "left half written: " << entry->path();
        }
        EXPECT_TRUE(!fs::exists(helper().paths().stagingRoot) || fs::is_empty(helper().paths().stagingRoot))
            << "staging left behind";
        EXPECT_FALSE(transactionOnDisk());
        for (const fs::path& folder : {helper().paths().runtimeRoot, helper().paths().configDir, jobStore() / "jobs"}) {
            if (!fs::exists(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() != ".json") continue;
                EXPECT_TRUE(json::parse(readFile(entry.path()), nullptr, false).is_object()) << entry.path();
            }
        }
    }

private:
    // Watches, while it lives, for runs of kiv-launchd for this home with `arguments` held still at
    // their pause point (`variable` names it), and continues each; before it continues the
    // `nth`, it fills the small disk to `freePages` free pages: the disk fills at exactly that step
    // of the helper that ran it.
    class PausedRuns {
    public:
        PausedRuns(const ServerLife& row, Arguments arguments, int nth, std::uintmax_t freePages)
            : watcher_(std::async(std::launch::async, [this, &row, arguments = std::move(arguments), nth, freePages] {
                  for (int seen = 0; watching_; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
                      for (const pid_t run : row.ownProcesses(arguments)) {
                          if (!heldStill(run)) continue;
                          if (++seen == nth) row.disk->fill(freePages);
                          ::kill(run, SIGCONT);
                          if (seen == nth) return true;
                      }
                  }
                  return false;
              })) {}
        ~PausedRuns() { filled(); }
        // Names the pause point, in the helper's environment, which its runs of kiv-launchd inherit.
        static constexpr const char* variable = "KIV_LAUNCHD_TEST_PAUSE_AT";
        // Whether the disk was filled; stops the watching.
        bool filled() {
            watching_ = false;
            if (watcher_.valid()) result_ = watcher_.get();
            return result_;
        }

    private:
        std::atomic<bool> watching_ = true;
        bool result_ = false;
        std::future<bool> watcher_;
    };

    InstallRun helperRun(const Arguments& arguments, bool replayNpm = true) const {
        return runHelperWith(arguments, replayNpm ? npm->environmentFor(environment()) : Environment{});
    }
    static constexpr bool ownNpm = false;

    static Environment withStopPoint(Environment environment, const std::string& point) {
        environment["KIV_CONTROL_TEST_STOP_AT_PHASE"] = point;
        return environment;
    }

    // The bytes of a stop's receipt, as a backup keeps them, once Start has released the stop; the
    // server then serves with no receipt, the recovery job booted out. Nothing when a step failed.
    std::optional<std::string> receiptOfAStopAndStart() {
        if (!loadManifest(helper()) && !requireFirstInstall()) return std::nullopt;
        settleRecoveryAgent();
        const InstallRun stopped = helperRun({"stop"});
        EXPECT_TRUE(stopped.ok()) << stopped.program.standardOutput << stopped.program.standardError;
        const std::string receipt = readFile(helper().paths().maintenanceLeaseURL);
        const InstallRun started = helperRun({"start"});
        EXPECT_TRUE(started.ok()) << started.program.standardOutput << started.program.standardError;
        if (!stopped.ok() || !started.ok() || receipt.empty()) return std::nullopt;
        return receipt;
    }

    // The recovery job's check, run as the job runs it, over a serving server: it must leave the
    // server serving, the same process, and clear the receipt.
    InstallRun minutesCheckWhileServing() {
        const pid_t before = serverPID().value_or(0);
        const InstallRun checked = helperRun({"reconcile-automatic"});
        EXPECT_EQ(serverPID().value_or(0), before) << "the check stopped or restarted the server";
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the ended receipt stayed";
        EXPECT_FALSE(fs::exists(helper().paths().runtimeFolderMaintenanceLeaseURL));
        return checked;
    }

    // The first install every later row starts from.
    bool requireFirstInstall(bool serve = true, bool replayNpm = true) {
        if (serve) serveStagedGenerations();
        const InstallRun first = helperRun({"install", "--version", kOld}, replayNpm);
        EXPECT_EQ(first.message(), installed(kOld)) << first.program.standardError;
        return first.ok();
    }

    // Room for the stable helper and kiv-launchd of this build, a generation and npm's cache.
    static std::uintmax_t roomForAnInstall() {
        return fs::file_size(kiv_build::helperBinary) + fs::file_size(kiv_build::launchdBinary) + (48 << 20);
    }

    std::string serverTarget() const { return launchDomain(helper()) + "/" + KivControlHelper::label; }

    // The detached children the server's boots started, by process identifier, in order.
    std::vector<pid_t> detachedChildren() const {
        std::vector<pid_t> pids;
        std::istringstream lines(readFile(helper().paths().configDir / "detached-children.txt"));
        for (pid_t pid = 0; lines >> pid;) pids.push_back(pid);
        return pids;
    }
    static bool processAlive(pid_t pid) { return identifyProcess(pid).has_value(); }
    std::size_t liveDetachedChildren() const {
        const auto pids = detachedChildren();
        return static_cast<std::size_t>(std::count_if(pids.begin(), pids.end(), processAlive));
    }
    // The detached child started after the first `before`; 0 when none came.
    pid_t nextDetachedChild(std::size_t before) const {
        EXPECT_TRUE(lifecycle::eventually([&] { return detachedChildren().size() > before; }))
            << "the server started no detached child";
        const auto pids = detachedChildren();
        return pids.size() > before ? pids[before] : 0;
    }

    // The home becomes a small disk of its own; false (the row skipped) where none can be mounted.
    bool mountSmallHome(std::uintmax_t bytes) {
        std::string whyNot;
        disk = SmallDisk::tryMount(home.path(), bytes, whyNot);
        if (!disk) [&] { GTEST_SKIP() << whyNot; }();
        return disk != nullptr;
    }

    // Asked over loopback alone: a service manager verb would give killed jobs new supervisors.
    bool answersOnPort() const {
        HTTPRequestOptions options;
        options.timeout = 1;
        return localServerRequest(helper(), "/api/health", options).has_value();
    }

    static ProcessIdentity identityOf(const json& record, const char* key) {
        const json identity = record.value(key, json::object());
        return ProcessIdentity{identity.value("pid", pid_t{0}), identity.value("startTime", 0ULL)};
    }

    json jobRecord(const std::string& label) const {
        const json record = json::parse(readFile(jobStore() / "jobs" / (label + ".json")), nullptr, false);
        return record.is_object() ? record : json::object();
    }

    // The processes running for this test's home whose arguments after the program are `arguments`.
    std::vector<pid_t> ownProcesses(const Arguments& arguments) const {
        std::vector<pid_t> found;
        const std::string ownHome = "HOME=" + home.path().string();
        std::error_code error;
        for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
            const auto commandLine = procStrings(entry->path() / "cmdline");
            if (commandLine.empty() || !std::equal(commandLine.begin() + 1, commandLine.end(), arguments.begin(), arguments.end())) {
                continue;
            }
            const auto variables = procStrings(entry->path() / "environ");
            if (std::find(variables.begin(), variables.end(), ownHome) == variables.end()) continue;
            if (const pid_t pid = std::atoi(entry->path().filename().c_str()); pid > 0) found.push_back(pid);
        }
        return found;
    }

    // Whether the process is stopped by a signal (state "T" in /proc/<pid>/stat).
    static bool heldStill(pid_t pid) {
        const std::string stat = readFile(fs::path("/proc") / std::to_string(pid) / "stat");
        const std::size_t name = stat.rfind(')');
        return name != std::string::npos && stat.compare(name, 4, ") T ") == 0;
    }

    // The kiv-launchd supervisors of `label` running for this test's home.
    int supervisorsOf(const std::string& label) const {
        return static_cast<int>(ownProcesses({"__supervise", label}).size());
    }

    void waitForRecoveryRun() const {
        EXPECT_TRUE(lifecycle::eventually([&] {
            const CommandResult printed = launchctl(helper(), {"print", recoveryServiceTarget(helper())});
            return printed.code == 0 && !readService(printed).pid;
        })) << "the recovery job's run never ended";
    }

    // The command line of the desktop's autostart entry, which sh reads as the desktop does.
    std::string autostartExec() const {
        const std::string entry = readFile(home.path() / ".config" / "autostart" / "kiv-launchd.desktop");
        const std::size_t start = entry.find("\nExec=");
        EXPECT_NE(start, std::string::npos) << entry;
        if (start == std::string::npos) return "false";
        return entry.substr(start + 6, entry.find('\n', start + 6) - start - 6);
    }

    InstallRun afterLogin() {
        EXPECT_TRUE(lifecycle::eventually([&] { return servesHealthy(loadManifest(helper()).value()); }))
            << "the server did not come back after the login";
        waitForRecoveryRun();
        return helperRun({"status"});
    }

    inline static std::unique_ptr<NpmReplay> npm;
    std::unique_ptr<SmallDisk> disk;
};

struct Scenario {
    const char* name;
    InstallRun (ServerLife::*live)();
    // The version serving at the end; nothing when the row ends with no server.
    std::optional<std::string> serving;
    // The last reply's message, or its start when `replyStartsWith`; anything ok when empty.
    std::string reply;
    bool replyStartsWith = false;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class ServerLifeScenarios : public ServerLife, public ::testing::WithParamInterface<Scenario> {};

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
constexpr const char* kNothingInterrupted = "Recovery check complete; no interrupted lifecycle work found";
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
                 kOld, kNothingInterrupted},
        Scenario{"stopReceiptRestoredFromABackup", &ServerLife::stopReceiptRestoredFromABackup, kOld,
                 kReleaseReconciled},
        Scenario{"stopReceiptLeftByAnEarlierRelease", &ServerLife::stopReceiptLeftByAnEarlierRelease, kOld,
                 kReleaseReconciled},
        Scenario{"staleStopReceiptThenStart", &ServerLife::staleStopReceiptThenStart, kOld,
                 "Kiv server started and verified"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LoadsAndFullStores, ServerLifeScenarios,
    ::testing::Values(Scenario{"bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin",
                               &ServerLife::bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin, kOld, ""},
                      Scenario{"fullDiskAtStagingThenSpaceFreed", &ServerLife::fullDiskAtStagingThenSpaceFreed, kOld, ""},
                      Scenario{"serverRestartedOnAFullDisk", &ServerLife::serverRestartedOnAFullDisk, kOld, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
