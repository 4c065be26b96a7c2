#pragma once
// The fixture of the server-life rows (server_life_rows.h): the built helper and
// kiv-launchd against a test home, real npm replaying the loopback registry, a small disk to fill,
// the probes of /proc and of kiv-launchd's store the rows read, and what every row ends with.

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
#include "launch/launchd_control.h"
#include "support/servers/npm_replay.h"
#include "support/machine/small_disk.h"

namespace fs = std::filesystem;

namespace {

using installing::InstallRun;
using installing::json;

constexpr const char* kOld = "6.29.0";
constexpr const char* kNew = "6.30.1";
// An update whose restore at the switch found no room for the previous server's job.
constexpr const char* kNotRestoredForWantOfSpace =
    "The server is not running: it could not be restored, as there is not enough free space on this computer. Free "
    "some space: Kiv Control then restores it within a minute, or choose Repair Managed Runtime.";
constexpr const char* kLockHeld =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper exits.";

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

class ServerLifeFixture : public installing::InstallTest {
public:
    using InstallTest::InstallTest;

    static void SetUpTestSuite() {
        if (nodeAndNpmAvailable()) npm = &NpmReplay::ofThisProcess();
    }

    void SetUp() override {
        if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; staging needs real npm";
    }
    // The jobs go before the small disk they keep files open on.
    void TearDown() override {
        bootOutJobs();
        disk.reset();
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
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::label, 1), 1) << "supervisors of the server";
    }

    void expectNoServer() const {
        EXPECT_FALSE(listening());
        EXPECT_FALSE(fs::exists(helper().paths().manifestURL()));
        EXPECT_EQ(settledSupervisorsOf(KivControlHelper::label, 0), 0);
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
        EXPECT_TRUE(!fs::exists(helper().paths().stagingRoot()) || fs::is_empty(helper().paths().stagingRoot()))
            << "staging left behind";
        EXPECT_FALSE(transactionOnDisk());
        for (const fs::path& folder : {helper().paths().runtimeRoot(), helper().paths().configDir(), jobStore() / "jobs"}) {
            if (!fs::exists(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() != ".json") continue;
                EXPECT_TRUE(json::parse(readFile(entry.path()), nullptr, false).is_object()) << entry.path();
            }
        }
    }

protected:
    // Watches, while it lives, for runs of kiv-launchd for this home with `arguments` held still at
    // their pause point (`variable` names it), and continues each; before it continues the
    // `nth`, it fills the small disk to `freePages` free pages: the disk fills at exactly that step
    // of the helper that ran it.
    class PausedRuns {
    public:
        PausedRuns(const ServerLifeFixture& row, Arguments arguments, int nth, std::uintmax_t freePages)
            : PausedRuns(row, std::move(arguments), nth, [&row, freePages] { row.disk->fill(freePages); }) {}
        // The same with `atThatStep` done before the `nth` continues, in place of the fill.
        PausedRuns(const ServerLifeFixture& row, Arguments arguments, int nth, std::function<void()> atThatStep)
            : watcher_(std::async(std::launch::async, [this, &row, arguments = std::move(arguments), nth,
                                                       atThatStep = std::move(atThatStep)] {
                  for (int seen = 0; watching_; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
                      for (const pid_t run : row.ownProcesses(arguments)) {
                          if (!heldStill(run)) continue;
                          if (++seen == nth) atThatStep();
                          ::kill(run, SIGCONT);
                          if (seen == nth) return true;
                      }
                  }
                  return false;
              })) {}
        ~PausedRuns() { filled(); }
        // Names the pause point, in the helper's environment, which its runs of kiv-launchd inherit.
        static constexpr const char* variable = "KIV_LAUNCHD_TEST_PAUSE_AT";
        // Whether the disk was filled (the step done); stops the watching.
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
        const std::string receipt = readFile(helper().paths().maintenanceLeaseURL());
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
        EXPECT_FALSE(fs::exists(helper().paths().runtimeFolderMaintenanceLeaseURL()));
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
        std::istringstream lines(readFile(helper().paths().configDir() / "detached-children.txt"));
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
    // A tmpfs of `bytes` with room for `files` files (inodes; the tmpfs default when none is given).
    bool mountSmallHome(std::uintmax_t bytes, std::optional<std::uintmax_t> files = std::nullopt) {
        std::string whyNot;
        disk = SmallDisk::tryMount(home.path(), bytes, whyNot, files);
        return homeMountedOr(whyNot);
    }
    // The same on a fresh file system of `type` ("btrfs", "xfs", "ext4") of `bytes`.
    bool mountHomeOn(const std::string& type, std::uintmax_t bytes) {
        std::string whyNot;
        disk = SmallDisk::tryMountImage(home.path(), type, bytes, whyNot);
        return homeMountedOr(whyNot);
    }

    bool homeMountedOr(const std::string& whyNot) {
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
    // The same, once they come to `expected` or the wait runs out. A supervisor that gave its job up
    // or handed it on ends a moment after its loader or successor heard of it, not at once; and a
    // sanitized one checks for leaks as it exits through a task of its own that /proc lists beside
    // it with the same command line, so on a slow machine one exiting supervisor reads as two for
    // seconds. One that lives on is still counted once the wait is over.
    int settledSupervisorsOf(const std::string& label, int expected) const {
        lifecycle::eventually([&] { return supervisorsOf(label) == expected; });
        return supervisorsOf(label);
    }

    void waitForRecoveryRun() const {
        EXPECT_TRUE(lifecycle::eventually([&] {
            const CommandResult printed = launchctl(helper(), {"print", recoveryServiceTarget(helper())});
            return printed.code == 0 && !readService(printed).pid;
        })) << "the recovery job's run never ended";
    }

    // Starts the recovery job's next run as its interval would and waits for its end; print's
    // report of the job then, which says how that run ended.
    std::string kickstartTheMinutesCheck() const {
        const std::string recovery = recoveryServiceTarget(helper());
        const int before = jobRecord(KivControlHelper::recoveryLabel).value("runs", 0);
        const CommandResult kickstart = launchctl(helper(), {"kickstart", recovery});
        EXPECT_EQ(kickstart.code, 0) << kickstart.output;
        waitForRecoveryRun();
        EXPECT_GT(jobRecord(KivControlHelper::recoveryLabel).value("runs", 0), before) << "the check did not run";
        return launchctl(helper(), {"print", recovery}).output;
    }
    // The same, for a run whose check ended well.
    std::string runTheMinutesCheck() const {
        const std::string printed = kickstartTheMinutesCheck();
        EXPECT_NE(printed.find("\tlast exit code = 0\n"), std::string::npos) << printed;
        return printed;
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

    inline static const NpmReplay* npm = nullptr;
    std::unique_ptr<SmallDisk> disk;
};

}  // namespace
