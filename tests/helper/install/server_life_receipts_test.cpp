// A stop's receipt through the server's life, end to end: kept across an uninstall, moved from where
// an earlier release kept it, restored from a backup, lost, deleted, or never saved; the server's
// answer, not the file, decides what opens the server; a home that turns read-only after the commit and
// a run killed between the commit and the save end with the server serving.

#include "server_life_rows.h"

#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "support/servers/fake_server_control.h"
#include "support/machine/read_only_folder.h"

namespace {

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
// What the minute's check says of a restart, repair or rollback it finished.
constexpr const char* kReconciled = "Interrupted lifecycle change reconciled";
// The same, as every locked verb names the lost key, whether or not its sentence begins with it.
const std::string kTheLostKey = std::string(kPutTheReceiptBack).substr(std::string_view("the ").size());

class ReceiptRows : public ServerLife {
public:
    using ServerLife::ServerLife;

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
        const fs::path& receipt = helper().paths().maintenanceLeaseURL();
        fs::rename(receipt, helper().paths().runtimeFolderMaintenanceLeaseURL());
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
        fs::remove_all(helper().paths().support());
        for (const auto& agent : fs::directory_iterator(helper().paths().plistURL().parent_path())) {
            if (agent.path().filename().string().starts_with("com.kiv.")) fs::remove(agent.path());
        }
        return helperRun({"install", "--version", kOld});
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
        writeFile(helper().paths().maintenanceLeaseURL(), *earlier);
        return minutesCheckWhileServing();
    }

    // A release before the receipt moved to the server's folder left one in the runtime folder.
    InstallRun stopReceiptLeftByAnEarlierRelease() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        writeFile(helper().paths().runtimeFolderMaintenanceLeaseURL(), *earlier);
        return minutesCheckWhileServing();
    }

    // A stop's receipt the server no longer holds, with the server stopped as the check of an earlier
    // release left it: Start's server opens at once and the gate clears the receipt.
    InstallRun staleStopReceiptThenStart() {
        const std::optional<std::string> earlier = receiptOfAStopAndStart();
        if (!earlier) return {};
        writeFile(helper().paths().maintenanceLeaseURL(), *earlier);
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
        const fs::path& serversFolder = helper().paths().maintenanceLeaseURL();
        const fs::path& runtimeFolder = helper().paths().runtimeFolderMaintenanceLeaseURL();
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
        const fs::path& receipt = helper().paths().maintenanceLeaseURL();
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
        writeFile(helper().paths().maintenanceLeaseURL(), *earlier);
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
        const fs::path& receipt = helper().paths().maintenanceLeaseURL();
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
        killAtTheCommitsAnswer("stop");

        const InstallRun refused = helperRun({"restart"});
        EXPECT_FALSE(refused.ok());
        EXPECT_NE(refused.message().find(kTheReceiptMadeAgain), std::string::npos) << refused.message();
        EXPECT_EQ(refused.message().find("Put maintenance-lease.json back"), std::string::npos) << refused.message();
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "no receipt was made";
        return helperRun({"start"});
    }

    // `verb` killed once the server committed its operation and before its receipt was saved; the
    // killed run's reserved rooms are aged past the minute after which a write sweeps them.
    void killAtTheCommitsAnswer(const char* verb) {
        const InstallRun killed =
            runHelperWith({verb}, withStopPoint(npm->environmentFor(environment()), "commit-answered"));
        EXPECT_EQ(killed.program.exitStatus, 128 + SIGKILL) << verb << ": " << killed.program.standardError;
        EXPECT_FALSE(loadMaintenanceLease(helper())) << "the killed " << verb << " saved its receipt";
        const auto aMinuteAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
        for (const fs::path& folder : {helper().paths().configDir(), helper().paths().runtimeRoot()}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename().string().ends_with(".tmp")) fs::last_write_time(entry.path(), aMinuteAgo);
            }
        }
    }

    // `verb` killed between the server's commit and the save of its receipt (the app quit, the
    // session ended), after an update when `updateFirst`: the server serves with its admissions
    // closed, and the minute's check, nobody clicking, makes the receipt again from the note of what
    // was asked and settles it as any receipt a killed run left, replying `settled`.
    InstallRun killedAtTheCommitsAnswerThenAMinutesCheck(const char* verb, const std::string& settled,
                                                         bool updateFirst = false) {
        if (!requireFirstInstall()) return {};
        if (updateFirst) {
            const InstallRun updated = helperRun({"update"});
            EXPECT_EQ(updated.message(), installed(kNew)) << updated.program.standardError;
        }
        settleRecoveryAgent();
        killAtTheCommitsAnswer(verb);
        const InstallRun checked = helperRun({"reconcile-automatic"});
        EXPECT_EQ(checked.message(), settled) << checked.program.standardError;
        EXPECT_FALSE(fs::exists(helper().paths().maintenanceLeaseURL().parent_path() / "maintenance-lease.asked.json"))
            << "the note outlived the receipt made from it";
        return checked;
    }
    // The stop is carried out; Start then opens the server as after any Stop.
    InstallRun stopKilledAtTheCommitsAnswerThenAMinutesCheck() {
        const InstallRun checked = killedAtTheCommitsAnswerThenAMinutesCheck(
            "stop", "Stopped state reconciled; Kiv remains disabled until Start");
        if (!checked.ok()) return checked;
        EXPECT_FALSE(answersOnPort()) << "the check left the stopped server serving";
        EXPECT_TRUE(loadMaintenanceLease(helper())) << "the stop's receipt was not kept";
        return helperRun({"start"});
    }
    InstallRun restartKilledAtTheCommitsAnswerThenAMinutesCheck() {
        return killedAtTheCommitsAnswerThenAMinutesCheck("restart", kReconciled);
    }
    InstallRun repairKilledAtTheCommitsAnswerThenAMinutesCheck() {
        return killedAtTheCommitsAnswerThenAMinutesCheck("repair", kReconciled);
    }
    // The rollback was not made: the updated server is restarted and serves.
    InstallRun rollbackKilledAtTheCommitsAnswerThenAMinutesCheck() {
        return killedAtTheCommitsAnswerThenAMinutesCheck("rollback", kReconciled, true);
    }

    // The whole home remounted read-only right after the server committed a Stop, as
    // `errors=remount-ro` or a stalled network home does, and given its writes back a few seconds
    // later: neither the stop's receipt nor the service manager's record of the restart that ends
    // the operation can be written meanwhile, so both are asked again within the two minutes from
    // the commit; once the home takes writes the server is restarted and serves, and the reply says
    // so once, for the stop just asked.
    InstallRun homeRemountedReadOnlyRightAfterTheCommitOfAStop() {
        if (!requireFirstInstall()) return {};
        settleRecoveryAgent();
        const FakeServerControl server(port);
        server.configure({{"drainReplyHeld", true}});
        auto stop = std::async(std::launch::async, [&] { return helperRun({"stop"}); });
        const bool committed = lifecycle::eventually([&] {
            const auto status = maintenanceStatus(helper());
            return status && objectMember(objectMember(&*status, "lifecycle"), "operation");
        });
        std::string whyNot = "the server never committed the stop";
        auto readOnly = committed ? ReadOnlyFolder::tryBind(home.path(), whyNot) : nullptr;
        server.answerHeldDrains();
        if (!readOnly) {
            stop.wait();
            [&] { GTEST_SKIP() << whyNot; }();
            return {};
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        readOnly->lift();
        return stop.get();
    }
};

using ServerLifeReceipts = ServerLifeScenarios<ReceiptRows>;

TEST_P(ServerLifeReceipts, EndWithOneHealthyServerAndNothingHalfWritten) { liveTheRow(); }

constexpr const char* kReleaseReconciled = "Completed maintenance release reconciled";

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerLifeReceipts,
    ::testing::Values(
        Scenario<ReceiptRows>{"stopUninstallThenInstall", &ReceiptRows::stopUninstallThenInstall, kOld,
                              installed(kOld)},
        Scenario<ReceiptRows>{"earlierReleasesStopThenASettingThenUninstallAndInstall",
                              &ReceiptRows::earlierReleasesStopThenASettingThenUninstallAndInstall, kOld,
                              installed(kOld)},
        Scenario<ReceiptRows>{"startKilledAtTheReceiptsRemovalThenAMinutesCheck",
                              &ReceiptRows::startKilledAtTheReceiptsRemovalThenAMinutesCheck, kOld, kReleaseReconciled},
        Scenario<ReceiptRows>{"startKilledAtTheReceiptsRemovalThenStart",
                              &ReceiptRows::startKilledAtTheReceiptsRemovalThenStart, kOld, kNothingToReconcile},
        Scenario<ReceiptRows>{"stopReceiptRestoredFromABackup", &ReceiptRows::stopReceiptRestoredFromABackup, kOld,
                              kReleaseReconciled},
        Scenario<ReceiptRows>{"stopReceiptLeftByAnEarlierRelease", &ReceiptRows::stopReceiptLeftByAnEarlierRelease,
                              kOld, kReleaseReconciled},
        Scenario<ReceiptRows>{"staleStopReceiptThenStart", &ReceiptRows::staleStopReceiptThenStart, kOld,
                              "Kiv server started and verified"},
        Scenario<ReceiptRows>{"twoReceiptsTheCopyInTheRuntimeFolderLookingNewer",
                              &ReceiptRows::twoReceiptsTheCopyInTheRuntimeFolderLookingNewer, kOld,
                              kNothingToReconcile},
        Scenario<ReceiptRows>{"twoReceiptsTheCopyInTheServersFolderLookingNewer",
                              &ReceiptRows::twoReceiptsTheCopyInTheServersFolderLookingNewer, kOld,
                              kNothingToReconcile},
        Scenario<ReceiptRows>{"theRealReceiptLostThenPutBack", &ReceiptRows::theRealReceiptLostThenPutBack, kOld, ""},
        Scenario<ReceiptRows>{"staleStopReceiptWhileTheServerIsUnhealthy",
                              &ReceiptRows::staleStopReceiptWhileTheServerIsUnhealthy, kOld, kReleaseReconciled},
        Scenario<ReceiptRows>{"stopReceiptDeletedThenPutBack", &ReceiptRows::stopReceiptDeletedThenPutBack, kOld,
                              kStarted},
        Scenario<ReceiptRows>{"stopKilledBeforeItsReceiptWasSavedThenTryAgain",
                              &ReceiptRows::stopKilledBeforeItsReceiptWasSavedThenTryAgain, kOld, kStarted},
        Scenario<ReceiptRows>{"homeRemountedReadOnlyRightAfterTheCommitOfAStop",
                              &ReceiptRows::homeRemountedReadOnlyRightAfterTheCommitOfAStop, kOld,
                              "The stop was not made: its receipt could not be saved on this computer (Could not "
                              "atomically commit durable state), so Kiv Control restarted the server to open its "
                              "admissions again. The server is running; try again once ~/.kiv-glasses takes writes."},
        Scenario<ReceiptRows>{"stopKilledAtTheCommitsAnswerThenAMinutesCheck",
                              &ReceiptRows::stopKilledAtTheCommitsAnswerThenAMinutesCheck, kOld, kStarted},
        Scenario<ReceiptRows>{"restartKilledAtTheCommitsAnswerThenAMinutesCheck",
                              &ReceiptRows::restartKilledAtTheCommitsAnswerThenAMinutesCheck, kOld, kReconciled},
        Scenario<ReceiptRows>{"repairKilledAtTheCommitsAnswerThenAMinutesCheck",
                              &ReceiptRows::repairKilledAtTheCommitsAnswerThenAMinutesCheck, kOld, kReconciled},
        Scenario<ReceiptRows>{"rollbackKilledAtTheCommitsAnswerThenAMinutesCheck",
                              &ReceiptRows::rollbackKilledAtTheCommitsAnswerThenAMinutesCheck, kNew, kReconciled},
        Scenario<ReceiptRows>{"earlierReleasesStopBesideADamagedReceiptThenASettingThenUninstallAndInstall",
                              &ReceiptRows::earlierReleasesStopBesideADamagedReceiptThenASettingThenUninstallAndInstall,
                              kOld, installed(kOld)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
