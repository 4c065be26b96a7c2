// When the real kiv-launchd starts a job again: KeepAlive with its throttle, SuccessfulExit,
// StartInterval, RunAtLoad and kickstart.

#include <chrono>
#include <cerrno>
#include <csignal>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "kiv_common/bounded_input.h"
#include "launchd_fixture.h"
#include "support/build_tree.h"
#include "verbs/verbs.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

const std::string fastThrottle = "<key>ThrottleInterval</key><integer>1</integer>";
const std::string keepAlive = "<key>KeepAlive</key><true/>";
const std::string countRun = "echo run >> \"$HOME/runs.txt\"; ";

class RestartTest : public LaunchdTest {
protected:
    std::filesystem::path runs() const { return home() / "runs.txt"; }
    void load(const std::string& label, const std::string& script, const std::string& keys) {
        const LaunchdRun run = launchd({"bootstrap", domain(), writeJobPlist(label, script, keys)});
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    }
};

TEST_F(RestartTest, KeepAliveRestartsAKilledJob) {
    load("com.example.keepalive", countRun + "exec sleep 30", keepAlive + fastThrottle);
    const pid_t first = waitForPid("com.example.keepalive");
    ASSERT_EQ(::kill(first, SIGKILL), 0);

    const pid_t second = waitForPid("com.example.keepalive", first);
    EXPECT_TRUE(processAlive(second));
    EXPECT_TRUE(eventually([&] { return lineCount(runs()) == 2; }));
    const std::string printed = print("com.example.keepalive");
    EXPECT_THAT(printed, HasSubstr("\truns = 2\n"));
    EXPECT_THAT(printed, HasSubstr("\tlast terminating signal = Killed: 9\n"));
}

TEST_F(RestartTest, ACrashingJobIsRestartedNoFasterThanItsThrottleInterval) {
    load("com.example.crashing", countRun + "exit 1", keepAlive + fastThrottle);
    std::this_thread::sleep_for(2500ms);
    // Starts at about 0, 1 and 2 seconds; without the throttle there would be hundreds.
    EXPECT_GE(lineCount(runs()), 2u);
    EXPECT_LE(lineCount(runs()), 4u);
}

// On a home whose file system cannot always open a file while it is replaced by rename (FUSE), a
// kickstart's look at the job's record fails now and then: it is read again, and the kickstart
// returns once the job has started again rather than failing at once.
TEST_F(RestartTest, AKickstartReadsAgainARecordThatCannotBeOpenedWhileItIsReplaced) {
    const std::string label = "com.example.flaky";
    const pid_t first = loadSleeper(label);
    int reads = 0;
    int failed = 0;
    const JobStore store = JobStore::forHome(home()).withReader([&](const std::filesystem::path& file) {
        if (++reads % 2 == 0 && failed < 20) {
            ++failed;
            errno = EIO;
            return std::optional<std::string>();
        }
        return readBoundedRegularFile(file, maximumStateFileBytes);
    });
    std::ostringstream out;
    const CommandContext context{store, ::getuid(), {{"HOME", home().string()}, {"KIV_CONTROL_TEST_HOME", home().string()}},
                                 out, kiv_build::launchdBinary};

    ASSERT_EQ(kickstartVerb({"-k", "-p", target(label)}, context), 0);
    const pid_t second = waitForPid(label, first);
    EXPECT_EQ(out.str(), "service spawned with pid: " + std::to_string(second) + "\n");
    EXPECT_GT(failed, 0) << "no read failed";
}

struct ExitCase {
    const char* name;
    bool restartOnSuccess;  // SuccessfulExit
    int exitCode;
    bool restarted;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ExitCase& value, std::ostream* out) { *out << value.name; }

class SuccessfulExitTest : public RestartTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SuccessfulExitTest, DecidesWhetherTheJobRunsAgain) {
    const ExitCase& exit = GetParam();
    load("com.example.exit", countRun + "exit " + std::to_string(exit.exitCode),
         "<key>RunAtLoad</key><true/><key>KeepAlive</key><dict><key>SuccessfulExit</key>" +
             std::string(exit.restartOnSuccess ? "<true/>" : "<false/>") + "</dict>" + fastThrottle);
    if (exit.restarted) {
        EXPECT_TRUE(eventually([&] { return lineCount(runs()) >= 2; }, 3s));
    } else {
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(lineCount(runs()), 1u);
        EXPECT_THAT(print("com.example.exit"), HasSubstr("\tlast exit code = " + std::to_string(exit.exitCode) + "\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(KeepAliveDictionary, SuccessfulExitTest,
                         ::testing::Values(ExitCase{"FailureRestartsWhenSuccessIsNotKeptAlive", false, 3, true},
                                           ExitCase{"SuccessEndsWhenSuccessIsNotKeptAlive", false, 0, false},
                                           ExitCase{"SuccessRestartsWhenSuccessIsKeptAlive", true, 0, true},
                                           ExitCase{"FailureEndsWhenSuccessIsKeptAlive", true, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartTest, StartIntervalRunsTheJobRepeatedly) {
    const double loaded = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    load("com.example.periodic", "date +%s.%N >> \"$HOME/runs.txt\"", "<key>StartInterval</key><integer>1</integer>");
    ASSERT_TRUE(eventually([&] { return lineCount(runs()) >= 2; }, 4s));
    const double firstRun = std::stod(readText(runs()));
    EXPECT_GE(firstRun, loaded + 0.95) << "without RunAtLoad the first run waits one interval";
}

TEST_F(RestartTest, AJobNotRunAtLoadWaitsForKickstart) {
    load("com.example.ondemand", countRun + "exec sleep 30", "");
    const std::string idle = print("com.example.ondemand");
    EXPECT_THAT(idle, HasSubstr("\tstate = not running\n"));
    EXPECT_THAT(idle, HasSubstr("\tlast exit code = (never exited)\n"));
    EXPECT_EQ(pidLine(idle), std::nullopt);

    const LaunchdRun kickstart = launchd({"kickstart", target("com.example.ondemand")});
    EXPECT_EQ(kickstart.exitStatus, 0) << kickstart.standardError;
    // kickstart returns once the job runs.
    const auto pid = runningPid("com.example.ondemand");
    ASSERT_TRUE(pid);
    EXPECT_TRUE(processAlive(*pid));
    EXPECT_TRUE(eventually([&] { return lineCount(runs()) == 1; }));

    EXPECT_EQ(launchd({"kickstart", target("com.example.ondemand")}).exitStatus, 0);
    EXPECT_EQ(runningPid("com.example.ondemand"), pid) << "a running job is left alone without -k";
}

TEST_F(RestartTest, KickstartWithKillReplacesTheRunningInstance) {
    load("com.example.restart", "exec sleep 30", "<key>RunAtLoad</key><true/>");
    const pid_t first = waitForPid("com.example.restart");

    const LaunchdRun kickstart = launchd({"kickstart", "-k", "-p", target("com.example.restart")});
    EXPECT_EQ(kickstart.exitStatus, 0) << kickstart.standardError;
    const auto second = runningPid("com.example.restart");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first);
    EXPECT_EQ(kickstart.standardOutput, "service spawned with pid: " + std::to_string(*second) + "\n");
    EXPECT_TRUE(eventually([&] { return !processAlive(first); }, 1s));
    EXPECT_THAT(print("com.example.restart"), HasSubstr("\truns = 2\n"));
}

// A job whose leader is a shell around its program, as a server's often is: a stop's TERM ends the
// shell while the supervisor is looking for the group's other exited members, and each restart
// still records the leader's exit and starts a new run, so that no kickstart finds the job gone
// for good.
TEST_F(RestartTest, KickstartWithKillReplacesAShellLedJobEveryTime) {
    constexpr int restarts = 20;
    load("com.example.shell", countRun + "sleep 30 & wait; exit 0", "<key>RunAtLoad</key><true/>");
    pid_t previous = waitForPid("com.example.shell");
    for (int restart = 1; restart <= restarts; ++restart) {
        const LaunchdRun kickstart = launchd({"kickstart", "-k", target("com.example.shell")});
        ASSERT_EQ(kickstart.exitStatus, 0) << "restart " << restart << ": " << kickstart.standardError;
        previous = waitForPid("com.example.shell", previous);
    }
    EXPECT_THAT(print("com.example.shell"), HasSubstr("\truns = " + std::to_string(restarts + 1) + "\n"));
}

// A run whose first thread has ended shows in /proc as an exited leader while its other threads
// still run (a busy machine leaves a dying multi-threaded server so for a while): until its exit can
// be collected it is still the job, so -k waits for it (here past ExitTimeOut, as what is left
// ignores SIGTERM) and then starts the new instance, rather than taking it for gone and starting
// nothing.
TEST_F(RestartTest, KickstartWithKillWaitsForARunWhoseFirstThreadEndedBeforeTheRest) {
    // On SIGTERM its first thread ends, leaving a thread that ignores further SIGTERMs.
    const std::string lingeringThreads =
        "exec python3 -c 'import ctypes, signal, threading, time\n"
        "def linger(*_):\n"
        "    signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
        "    threading.Thread(target=time.sleep, args=(30,)).start()\n"
        "    ctypes.CDLL(None).pthread_exit(None)\n"
        "signal.signal(signal.SIGTERM, linger)\n"
        "time.sleep(30)'";
    load("com.example.lingering", lingeringThreads,
         "<key>RunAtLoad</key><true/><key>ExitTimeOut</key><integer>1</integer>");
    const pid_t first = waitForPid("com.example.lingering");

    const LaunchdRun kickstart = launchd({"kickstart", "-k", "-p", target("com.example.lingering")});

    EXPECT_EQ(kickstart.exitStatus, 0) << kickstart.standardError;
    const auto second = runningPid("com.example.lingering");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first);
    EXPECT_FALSE(processAlive(first));
    EXPECT_THAT(print("com.example.lingering"), HasSubstr("\truns = 2\n"));
}

TEST_F(RestartTest, KickstartOfAnUnloadedJobFails) {
    const LaunchdRun kickstart = launchd({"kickstart", "-k", target("com.example.absent")});
    EXPECT_EQ(kickstart.exitStatus, 113);
    EXPECT_THAT(kickstart.standardError, HasSubstr("Could not find service \"com.example.absent\""));
}

}  // namespace
