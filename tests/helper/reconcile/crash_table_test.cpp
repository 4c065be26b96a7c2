// A transaction exists so that a crash loses nothing. For a first install, an install over a
// server whose active record was lost, and an update, the helper is killed with SIGKILL right after
// each point the transaction persists (the test-only crash switch), then `reconcile` runs as the
// application runs it, and the result must be whole: the old or the new generation serves and is
// healthy (or, for a first install, nothing is left half-installed), the manifest and the launch
// agent agree, no drain is left, on disk or on the server, and the user's files are exactly as they
// were. Each test prints its rows of the table of phases and outcomes.
//
// Slow by nature (node start-ups, the health gate), so the phases of a scenario share one home and
// one registry instead of a test each. Every row stages its release anew, through npm as the
// application does, but only the first staging of each release in a table runs the real npm
// against the loopback registry: the others are given a copy of what it printed and laid out.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "helper/install/install_fixture.h"
#include "support/servers/npm_replay.h"
#include "reconcile_fixture.h"

namespace reconciling {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "6.29.0";
constexpr const char* kNew = "6.30.1";
constexpr const char* kNothingInstalled = "nothing installed";
constexpr const char* kNothingToDo = "No interrupted lifecycle change needs reconciliation";

std::string committed(const std::string& version) {
    return "Interrupted update recovered: managed server " + version + " was already healthy and is now committed.";
}
std::string restored(const std::string& version) {
    return "The previous server " + version + " was restored and verified.";
}
const std::string kUndoneFirstInstall =
    "No prior managed generation existed; the failed candidate was stopped and removed.";

// One persisted point of the transaction and what reconcile must make of a crash right after it.
struct Phase {
    std::string point;
    std::string servingAfter;  // a version, or kNothingInstalled
    std::string reply;
};

class CrashTable : public installing::InstallTest {
protected:
    static void SetUpTestSuite() {
        if (nodeAndNpmAvailable()) npm = std::make_unique<NpmReplay>();
    }
    static void TearDownTestSuite() { npm.reset(); }

    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
        serveStagedGenerations();
        writeFile(userDataFile(), "{\"meetings\":[\"standup\"],\"kept\":true}\n");
    }

    fs::path userDataFile() const { return helper().paths().configDir() / "data" / "kept-by-the-user.json"; }

    // The user's own files, byte for byte: ".env" with the pairing token, the certificates when
    // there are any, and a data file of the server's folder.
    std::map<std::string, std::string> userFiles() const {
        std::map<std::string, std::string> files{{".env", readFile(helper().paths().envURL())},
                                                 {"data", readFile(userDataFile())}};
        if (fs::exists(helper().paths().certsDir())) {
            for (const auto& entry : fs::recursive_directory_iterator(helper().paths().certsDir())) {
                if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path());
            }
        }
        return files;
    }

    // The helper program with the loopback registry's npm settings, the table's replaying npm and
    // `extra` variables.
    installing::InstallRun runWith(const Arguments& arguments, const Environment& extra = {}) const {
        Environment settings = npm->environmentFor(this->environment());
        for (const auto& [key, value] : extra) settings[key] = value;
        return runHelperWith(arguments, settings);
    }

    void requireOk(const Arguments& arguments) {
        const auto done = runWith(arguments);
        ASSERT_TRUE(done.ok()) << arguments.front() << ": " << done.program.standardOutput << done.program.standardError;
        settleRecoveryAgent();
    }

    // A Mac where the managed server was never installed: no job, no agents, no runtime files.
    // The user's folder "~/.kiv-glasses" and npm's cache stay.
    void forgetManagedInstall() {
        for (const std::string& target : {serviceTarget(helper()), recoveryServiceTarget(helper())}) {
            launchctl(helper(), {"bootout", target});
        }
        fs::remove(helper().paths().plistURL());
        fs::remove(helper().paths().recoveryPlistURL());
        fs::remove_all(helper().paths().runtimeRoot());
        // The fake server's memory of a committed drain, which a real server would not carry over either.
        fs::remove(helper().paths().configDir() / "fake-server-state.json");
        ASSERT_TRUE(lifecycle::eventually([&] { return !listening(); }));
    }

    // Runs `arguments` with the crash switch at `phase.point`, then `reconcile`, and checks the result.
    CrashRow crashAndReconcile(const Arguments& arguments, const Phase& phase) {
        const auto started = std::chrono::steady_clock::now();
        CrashRow outcome{.point = phase.point};
        const auto filesBefore = userFiles();
        const auto foldersBefore = generationFolders();

        const auto crashed = runWith(arguments, {{"KIV_CONTROL_TEST_STOP_AT_PHASE", phase.point}});
        EXPECT_EQ(crashed.program.exitStatus, 128 + SIGKILL)
            << phase.point << " was not reached: " << crashed.program.standardOutput << crashed.program.standardError;
        EXPECT_EQ(crashed.program.standardOutput, "") << phase.point;
        // Reconcile is run by hand here, so the recovery job the install loaded is taken out at once.
        // A run of it that had begun after the crash is cut short: one more crash for reconcile.
        launchctl(helper(), {"bootout", recoveryServiceTarget(helper())});
        if (phase.point == "service-loaded") {
            // Reconcile meets the candidate after it had its time to come up, as a run a minute later does.
            lifecycle::eventually([&] { return listening(); }, 30);
        }

        const auto reconciled = runWith({"reconcile"});
        outcome.reply = reconciled.ok() ? reconciled.message() : "NOT RECONCILED: " + reconciled.message();
        EXPECT_TRUE(reconciled.ok()) << "a crash after \"" << phase.point << "\" could not be reconciled: "
                                     << reconciled.program.standardOutput << reconciled.program.standardError;
        EXPECT_EQ(reconciled.message(), phase.reply) << phase.point;

        outcome.serving = servingNow(foldersBefore);
        EXPECT_EQ(outcome.serving, phase.servingAfter) << phase.point;
        expectWhole(phase.point, outcome.serving);
        EXPECT_EQ(userFiles(), filesBefore) << "the user's files changed at " << phase.point;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return outcome;
    }

    // The version the managed runtime serves, healthy and in agreement; kNothingInstalled when no
    // trace of the interrupted install is left (generation folders in `foldersBefore` were there
    // before it); otherwise what is wrong.
    std::string servingNow(const std::set<std::string>& foldersBefore) {
        const auto manifest = loadManifest(helper());
        if (!manifest) {
            if (drainCommittedOnServer()) return "server drain left";
            const auto folders = generationFolders();
            const bool traces = listening() || serviceLoaded(helper()) || fs::exists(helper().paths().plistURL()) ||
                                transactionOnDisk() || receiptOnDisk() ||
                                !std::includes(foldersBefore.begin(), foldersBefore.end(), folders.begin(),
                                               folders.end());
            return traces ? "leftovers of a half-done install" : kNothingInstalled;
        }
        if (const auto disagreement = managedRuntimeDisagreement(helper())) return "broken: " + *disagreement;
        return manifest->version;
    }

    // The status report agrees with what is on disk and in launchd.
    void expectWhole(const std::string& point, const std::string& serving) {
        const auto status = runWith({"status"});
        ASSERT_TRUE(status.ok()) << point;
        const json& details = status.reply.at("details");
        const bool served = serving != kNothingInstalled;
        EXPECT_EQ(details.value("running", !served), served) << point;
        EXPECT_EQ(details.value("runtimeState", ""), served ? "managedHealthy" : "notInstalled") << point;
        EXPECT_EQ(details.value("transactionPending", true), false) << point;
    }

    // For each phase: `arrange` prepares the Mac, then `arguments` crash there and reconcile runs;
    // the rows are printed under `title`.
    void runPhases(const std::string& title, const std::function<void()>& arrange, const Arguments& arguments,
                   const std::vector<Phase>& phases) {
        std::vector<CrashRow> rows;
        for (const Phase& phase : phases) {
            SCOPED_TRACE(phase.point);
            arrange();
            if (HasFatalFailure()) return;
            rows.push_back(crashAndReconcile(arguments, phase));
        }
        printCrashTable(title, rows);
    }

    // One per table: each release is staged by the real npm once for all its rows.
    inline static std::unique_ptr<NpmReplay> npm;
};

// Each phase begins on a Mac where the managed server was never installed. A first install drains
// nothing, so it never reaches "lease-saved". Its phases are split over two tests, each well inside
// the time a single test may take.
class FirstInstallCrashTable : public CrashTable {
protected:
    void runPhases(const std::vector<Phase>& phases) {
        CrashTable::runPhases(std::string("Crash table: first install of ") + kOld, [&] { forgetManagedInstall(); },
                              {"install", "--version", kOld}, phases);
    }
};

TEST_F(FirstInstallCrashTable, KilledBeforeTheCandidateStartsNothingIsLeftHalfInstalled) {
    runPhases({
        {"staged", kNothingInstalled, kUndoneFirstInstall},
        {"switching", kNothingInstalled, kUndoneFirstInstall},
        {"manifest-saved", kNothingInstalled, kUndoneFirstInstall},
        {"launch-agent-written", kNothingInstalled, kUndoneFirstInstall},
    });
}

TEST_F(FirstInstallCrashTable, KilledOnceTheCandidateStartedTheHealthyCandidateIsCommitted) {
    runPhases({
        {"service-loaded", kOld, committed(kOld)},
        {"gate-passed", kOld, committed(kOld)},
        {"lease-released", kOld, committed(kOld)},
        {"transaction-cleared", kOld, kNothingToDo},
    });
}

// Each phase begins with a managed server serving whose active record was cut short, so that the
// install takes the first-install road and yet drains that server, under an operation only its
// candidate may take over. Reconcile undoes the install as for any first install (the orphaned
// server goes with the failed candidate; its generation folder stays), and the drain must be
// released on the server, or every later start would inherit closed admissions.
class OrphanedServerCrashTable : public CrashTable {
protected:
    void runPhases(const std::vector<Phase>& phases) {
        const auto orphanServer = [&] {
            forgetManagedInstall();
            requireOk({"install", "--version", kOld});
            writeFile(helper().paths().manifestURL(), "{\"version\":\"" + std::string(kOld));
        };
        CrashTable::runPhases(std::string("Crash table: install of ") + kNew + " over " + kOld +
                                  " without its active record",
                              orphanServer, {"install", "--version", kNew}, phases);
    }
};

TEST_F(OrphanedServerCrashTable, TheDrainOfTheServerWithoutAnActiveRecordIsReleased) {
    runPhases({
        {"lease-saved", kNothingInstalled, kUndoneFirstInstall},
        {"launch-agent-written", kNothingInstalled, kUndoneFirstInstall},
        {"gate-passed", kNothingInstalled, kUndoneFirstInstall},
    });
}

// Each phase begins with the old server running: a phase that ended on the new one is rolled back
// first. Split over two tests like the first install's.
class UpdateCrashTable : public CrashTable {
protected:
    void runPhases(const std::vector<Phase>& phases) {
        requireOk({"install", "--version", kOld});
        const auto oldServerRunning = [&] {
            if (loadManifest(helper())->version != kOld) requireOk({"rollback"});
            ASSERT_EQ(managedRuntimeDisagreement(helper()), std::nullopt);
        };
        CrashTable::runPhases(std::string("Crash table: update from ") + kOld + " to " + kNew, oldServerRunning,
                              {"update"}, phases);
    }
};

TEST_F(UpdateCrashTable, KilledBeforeTheLaunchAgentIsSwitchedTheOldServerComesBack) {
    runPhases({
        {"staged", kOld, restored(kOld)},
        // Only the note of what was asked is left beside the record: the receipt is made from it
        // first, so that the one check restores the old server rather than asking for a commit anew.
        {"commit-answered", kOld, restored(kOld)},
        {"lease-saved", kOld, restored(kOld)},
        {"switching", kOld, restored(kOld)},
        {"manifest-saved", kOld, restored(kOld)},
    });
}

TEST_F(UpdateCrashTable, KilledAfterTheLaunchAgentIsSwitchedOnlyAReleasedSuccessorIsKept) {
    runPhases({
        {"launch-agent-written", kOld, restored(kOld)},
        {"service-loaded", kOld, restored(kOld)},
        {"gate-passed", kOld, restored(kOld)},
        {"lease-released", kNew, committed(kNew)},
        {"transaction-cleared", kNew, kNothingToDo},
    });
}

}  // namespace
}  // namespace reconciling
