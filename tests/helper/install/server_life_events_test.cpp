// What happens to the server in a user's session, end to end: logins and reboots, a killed server,
// supervisor or bootstrap, an update beside another operation, a record an earlier release wrote, a
// process the server started detached, a launch agent removed.

#include "server_life_rows.h"
#include "supervisor/supervisor.h"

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

class EventRows : public ServerLife {
public:
    using ServerLife::ServerLife;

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
    // itself: the recovery job is loaded again not to run at its load, and once the server's
    // supervisor is killed its own supervisor is woken as its interval's timer wakes it.
    InstallRun supervisorKilledThenUpdate() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        launchctl(helper(), {"bootout", recoveryServiceTarget(helper())});
        const fs::path recoveryAgent = helper().paths().recoveryPlistURL();
        std::string agent = readFile(recoveryAgent);
        agent = std::regex_replace(agent, std::regex(R"((<key>RunAtLoad</key>\s*)<true/>)"), "$01<false/>");
        writeFile(recoveryAgent, agent);
        EXPECT_EQ(launchctl(helper(), {"bootstrap", launchDomain(helper()), recoveryAgent.string()}).code, 0);
        const json lost = jobRecord(KivControlHelper::label).value("supervisor", json::object());
        const ProcessIdentity supervisor = identityOf(jobRecord(KivControlHelper::label), "supervisor");
        EXPECT_TRUE(isRunning(supervisor)) << "no supervisor to kill";
        if (!isRunning(supervisor)) return {};
        signalRecorded(supervisor, SIGKILL);
        EXPECT_TRUE(lifecycle::eventually([&] { return !isRunning(supervisor); })) << "the killed supervisor lives on";
        const ProcessIdentity recoverySupervisor =
            identityOf(jobRecord(std::string(KivControlHelper::recoveryLabel)), "supervisor");
        EXPECT_TRUE(isRunning(recoverySupervisor)) << "the recovery job has no supervisor";
        signalRecorded(recoverySupervisor, supervisor_signal::startNow);

        EXPECT_TRUE(lifecycle::eventually([&] {
            const json server = jobRecord(KivControlHelper::label);
            const json recovery = jobRecord(std::string(KivControlHelper::recoveryLabel));
            return server.value("supervisor", json()) != lost && server.value("supervisorReady", false) &&
                   isRunning(identityOf(server, "supervisor")) && recovery.value("runs", 0) >= 1 &&
                   !isRunning(identityOf(recovery, "process"));
        })) << "the recovery check gave the server no new supervisor";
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
        EXPECT_TRUE(lifecycle::eventually([&] { return !readFile(helper().paths().mutationLockURL()).empty(); }))
            << "the first update never took the lock";
        const InstallRun second = helperRun({"update"});
        EXPECT_EQ(second.message(), kLockHeld) << second.program.standardError;
        return first.get();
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
        signalRecorded(supervisor, SIGKILL);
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
        signalRecorded(supervisor, SIGKILL);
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
        for (const fs::path& removed : {helper().paths().plistURL(), helper().paths().recoveryPlistURL(), helper().paths().support()}) {
            fs::remove_all(removed);
        }
        EXPECT_TRUE(lifecycle::eventually([&] { return !processAlive(child); })) << "the detached child outlived the uninstall";
        EXPECT_EQ(liveDetachedChildren(), 0u);
        return helperRun({"status"});
    }

    // The server's launch agent file removed while it serves: the Doctor names the missing file,
    // Repair knows its own server by the generation of the active manifest that the loaded job runs,
    // and writes the agent again; after a reboot, the login step starts the server from it.
    InstallRun launchAgentRemovedWhileServingThenRepairAndLogin() {
        if (!requireFirstInstall()) return {};
        waitForRecoveryRun();
        const fs::path& agent = helper().paths().plistURL();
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
        const fs::path& agent = helper().paths().plistURL();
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
            runProgram(kiv_build::launchdBinary, {"bootstrap", launchDomain(helper()), helper().paths().plistURL().string()},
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
};

using ServerLifeEvents = ServerLifeScenarios<EventRows>;

TEST_P(ServerLifeEvents, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeEvents,
    ::testing::Values(
        Scenario<EventRows>{"firstInstall", &EventRows::firstInstall, kOld, installed(kOld)},
        Scenario<EventRows>{"serverKilled", &EventRows::serverKilled, kOld, ""},
        Scenario<EventRows>{"supervisorKilledThenUpdate", &EventRows::supervisorKilledThenUpdate, kNew,
                            installed(kNew)},
        Scenario<EventRows>{"logoutThenLogin", &EventRows::logoutThenLogin, kOld, ""},
        Scenario<EventRows>{"rebootThenLogin", &EventRows::rebootThenLogin, kOld, ""},
        Scenario<EventRows>{"rebootThenStartBeforeTheLoginStep", &EventRows::rebootThenStartBeforeTheLoginStep, kOld,
                            "Kiv server started and verified"},
        Scenario<EventRows>{"updateWhileServing", &EventRows::updateWhileServing, kNew, installed(kNew)},
        Scenario<EventRows>{
            "brokenReleaseRolledBack", &EventRows::brokenReleaseRolledBack, kOld,
            "Update failed. The previous server 6.29.0 was restored and verified. Original error: ", true},
        Scenario<EventRows>{"twoOperationsAtOnce", &EventRows::twoOperationsAtOnce, kNew, installed(kNew)},
        Scenario<EventRows>{"recordWithoutLoadMarkThenSupervisorLost",
                            &EventRows::recordWithoutLoadMarkThenSupervisorLost, kOld, ""},
        Scenario<EventRows>{"recordWithoutBootIdThenSupervisorLost", &EventRows::recordWithoutBootIdThenSupervisorLost,
                            kOld, ""},
        Scenario<EventRows>{"idleRecoveryRecordWithoutBootIdThenSupervisorLost",
                            &EventRows::idleRecoveryRecordWithoutBootIdThenSupervisorLost, kOld, ""},
        Scenario<EventRows>{"detachedChildThenStopStartAndUpdate", &EventRows::detachedChildThenStopStartAndUpdate,
                            kNew, installed(kNew)},
        Scenario<EventRows>{"detachedChildThenUninstall", &EventRows::detachedChildThenUninstall, std::nullopt, ""},
        Scenario<EventRows>{"launchAgentRemovedWhileServingThenRepairAndLogin",
                            &EventRows::launchAgentRemovedWhileServingThenRepairAndLogin, kOld, ""},
        Scenario<EventRows>{"launchAgentRemovedThenRebootAndLogin", &EventRows::launchAgentRemovedThenRebootAndLogin,
                            kOld, ""},
        Scenario<EventRows>{"bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin",
                            &EventRows::bootstrapKilledBeforeTheHandOverThenRecoveryCheckAndLogin, kOld, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
