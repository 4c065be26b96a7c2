// A settings change is a transaction so that a crash loses nothing. For a managed change, an
// in-place change and "set-workdir", the helper is killed with SIGKILL right after each point the
// change persists (the test-only crash switch), then "reconcile" runs as the recovery job runs it:
// the previous configuration must serve again, verified, with the manifest (or the adopted launch
// agent) and what launchd loaded in agreement and no lease or record left; only a crash after the
// record was cleared keeps the new setting. Each test prints its rows of phases and outcomes.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "helper/reconcile/reconcile_fixture.h"
#include "settings_road_fixture.h"

namespace settings_road {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNothingToDo = "No interrupted lifecycle change needs reconciliation";
constexpr const char* kManagedRestored = "The previous server 6.30.0 was restored and verified.";
constexpr const char* kInPlaceRestored = "The previous LaunchAgent configuration was restored and verified.";
constexpr const char* kPrevious = "previous";
constexpr const char* kChanged = "changed";

// One persisted point and what reconcile must make of a crash right after it.
struct Phase {
    std::string point;
    std::string configurationAfter;  // kPrevious or kChanged
    std::string reply;
};

std::vector<Phase> managedPhases(const std::string& staged, const std::string& switching) {
    std::vector<Phase> phases;
    for (const std::string& point : {staged, std::string("lease-saved"), switching, std::string("manifest-saved"),
                                     std::string("launch-agent-written"), std::string("service-loaded"),
                                     std::string("gate-passed"), std::string("lease-released")}) {
        phases.push_back({point, kPrevious, kManagedRestored});
    }
    phases.push_back({"transaction-cleared", kChanged, kNothingToDo});
    return phases;
}

class SettingsCrashTable : public SettingsRoadTest {
protected:
    // Runs `arguments` killed at `phase.point`, then reconcile; `configuration` says which
    // configuration serves afterwards (or what is wrong).
    reconciling::CrashRow crashAndReconcile(const Arguments& arguments, const Phase& phase,
                                   const std::function<std::string()>& configuration) {
        const auto started = std::chrono::steady_clock::now();
        reconciling::CrashRow outcome{.point = phase.point};
        const auto crashed = runArguments(arguments, {{"KIV_CONTROL_TEST_STOP_AT_PHASE", phase.point}});
        EXPECT_EQ(crashed.program.exitStatus, 128 + SIGKILL)
            << phase.point << " was not reached: " << crashed.program.standardOutput << crashed.program.standardError;
        if (phase.point == "service-loaded") {
            // Reconcile meets the candidate after it had its time to come up, as a run a minute later does.
            lifecycle::eventually([&] { return listening(); }, 30);
        }
        const auto reconciled = runArguments({"reconcile"});
        outcome.reply = reconciled.ok() ? reconciled.message() : "NOT RECONCILED: " + reconciled.message();
        EXPECT_EQ(reconciled.message(), phase.reply) << phase.point << ": " << reconciled.program.standardError;
        outcome.serving = configuration();
        EXPECT_EQ(outcome.serving, phase.configurationAfter) << phase.point;
        EXPECT_FALSE(receiptOnDisk()) << phase.point;
        EXPECT_FALSE(transactionOnDisk()) << phase.point;
        EXPECT_FALSE(inPlaceRecordOnDisk()) << phase.point;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return outcome;
    }

    // The managed runtime serves whole and verified, with `key` as the manifest and launchd both
    // have it: kPrevious while it is absent, kChanged at `changedValue`.
    std::string managedConfiguration(const std::string& key, const std::string& changedValue) {
        if (const auto disagreement = reconciling::managedRuntimeDisagreement(helper())) return "broken: " + *disagreement;
        const auto inManifest = environmentValue(manifestEnvironment(), key);
        const auto loaded = loadedEnvironmentValue(helper(), key);
        if (inManifest != loaded) return "manifest and launchd disagree on " + key;
        if (!loaded) return kPrevious;
        return *loaded == changedValue ? kChanged : "unexpected " + key + " " + *loaded;
    }

    // The adopted server answers with open admissions, and its launch agent is the one before the
    // change (kPrevious) or the changed one, which launchd loaded (kChanged).
    std::string adoptedConfiguration(const std::string& previousAgent, const std::string& key) {
        const auto status = maintenanceStatus(helper());
        if (!status || status->value("/lifecycle/state"_json_pointer, "") != "accepting") return "broken: not accepting";
        const std::string agent = readFile(helper().paths().plistURL());
        const auto loaded = loadedEnvironmentValue(helper(), key);
        if (agent == previousAgent) return loaded ? "broken: launchd still runs the change" : kPrevious;
        return agentEnvironment().count(key) && loaded ? kChanged : "broken: launch agent changed but not loaded";
    }
};

TEST_F(SettingsCrashTable, AManagedChangeKilledAtEachPoint) {
    running();
    std::vector<reconciling::CrashRow> rows;
    for (const Phase& phase : managedPhases("provider_env_staged", "provider_env_switching")) {
        SCOPED_TRACE(phase.point);
        rows.push_back(crashAndReconcile({"set-background-jobs", "off"}, phase, [&] {
            return managedConfiguration("KIV_DURABLE_QUERY_JOBS", "0");
        }));
    }
    reconciling::printCrashTable("Crash table: set-background-jobs off on the managed server", rows);
}

TEST_F(SettingsCrashTable, AWorkFolderChangeKilledAtEachPoint) {
    running();
    const fs::path workspace = home.path() / "workspace";
    writeFile(workspace / "AGENTS.md", "# workspace\n");
    const std::string folder = fs::canonical(workspace).string();
    std::vector<reconciling::CrashRow> rows;
    for (const Phase& phase : managedPhases("workdir_staged", "workdir_switching")) {
        SCOPED_TRACE(phase.point);
        rows.push_back(crashAndReconcile({"set-workdir", folder}, phase, [&] {
            const std::string configuration = managedConfiguration("DIROR_EROREZE_REDUVUV", folder);
            const bool inManifest = loadManifest(helper())->workDirectory == folder;
            return inManifest == (configuration == kChanged) ? configuration : "manifest disagrees on the folder";
        }));
    }
    reconciling::printCrashTable("Crash table: set-workdir on the managed server", rows);
}

TEST_F(SettingsCrashTable, AnInPlaceChangeKilledAtEachPoint) {
    adoptLegacyServer({});
    const std::string previousAgent = readFile(helper().paths().plistURL());
    std::vector<Phase> phases;
    for (const std::string point : {"staged", "lease-saved", "switching", "launch-agent-written", "service-loaded",
                                    "gate-passed", "lease-released"}) {
        phases.push_back({point, kPrevious, kInPlaceRestored});
    }
    phases.push_back({"transaction-cleared", kChanged, kNothingToDo});
    std::vector<reconciling::CrashRow> rows;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.point);
        rows.push_back(crashAndReconcile({"set-background-jobs", "off"}, phase, [&] {
            return adoptedConfiguration(previousAgent, "KIV_DURABLE_QUERY_JOBS");
        }));
    }
    reconciling::printCrashTable("Crash table: set-background-jobs off on an adopted server", rows);
}

}  // namespace
}  // namespace settings_road
