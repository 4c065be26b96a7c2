// How execute ends a child that does not end by itself: time-outs, output held open by a
// background process, the clean-up of the child's whole process group, heartbeats and log mode.

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "process/child_process.h"
#include "stand_in_programs.h"
#include "support/bounded_log_cases.h"
#include "support/helper_error_text.h"
#include "support/temp_home.h"

namespace {

using std::chrono::duration;
using std::chrono::steady_clock;

ExecuteOptions withTimeout(double timeout) {
    ExecuteOptions options;
    options.timeout = timeout;
    return options;
}

double secondsSince(steady_clock::time_point start) {
    return duration<double>(steady_clock::now() - start).count();
}

std::string fileText(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

class ExecuteLifecycle : public ::testing::Test {
protected:
    // Runs `script` with /bin/sh -c, so that messages name "sh".
    std::string failureOf(const std::string& script, const ExecuteOptions& options) {
        return helperErrorOf([&] { runProgram(helper, "/bin/sh", {"-c", script}, options); });
    }
    std::string pidFile(const std::string& name) const { return (home.path() / name).string(); }

    TempHome home;
    KivControlHelper helper{home.environment()};
};

TEST_F(ExecuteLifecycle, TimeoutKillsAChildThatIgnoresTermAboutTwoSecondsLater) {
    std::string script = "trap '' TERM; echo $$ > " + pidFile("child") + "; while :; do sleep 0.05; done";
    auto start = steady_clock::now();
    EXPECT_EQ(failureOf(script, withTimeout(0.3)), "Command timed out: sh");
    double elapsed = secondsSince(start);
    EXPECT_GT(elapsed, 2.2);
    EXPECT_LT(elapsed, 3.5);
    EXPECT_TRUE(processGoneWithin(readRecordedPid(pidFile("child")), 0.5));
}

TEST_F(ExecuteLifecycle, ZeroTimeoutFailsAtOnceAndStopsTheChild) {
    auto start = steady_clock::now();
    std::string failure = helperErrorOf([&] { runProgram(helper, "/bin/sleep", {"5"}, withTimeout(0)); });
    EXPECT_EQ(failure, "Command timed out: sleep");
    EXPECT_LT(secondsSince(start), 1.5);
}

// Background processes of the child are in its process group; every way out through a failure
// ends them too, also those that ignore SIGTERM.
TEST_F(ExecuteLifecycle, FailureEndsTheChildsBackgroundProcesses) {
    struct Case {
        const char* description;
        const char* background;
        const char* foreground;
        double timeout;
        const char* failure;
    };
    const Case cases[] = {
        {"timeout, background honours TERM", "sleep 30", "wait", 0.5, "Command timed out: sh"},
        {"timeout, background ignores TERM", "trap '' TERM; exec sleep 30", "wait", 0.5, "Command timed out: sh"},
        {"output held after exit", "exec sleep 30", "exit 0", 30, "Command output did not close: sh"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.description);
        std::string script = std::string("(") + item.background + ") & echo $! > " + pidFile("background") + "; " +
                             item.foreground;
        EXPECT_EQ(failureOf(script, withTimeout(item.timeout)), item.failure);
        pid_t background = readRecordedPid(pidFile("background"));
        ASSERT_GT(background, 0);
        EXPECT_TRUE(processGoneWithin(background, 0.5));
    }
}

TEST_F(ExecuteLifecycle, OutputHeldOpenFailsAboutOneSecondAfterTheChildExits) {
    auto start = steady_clock::now();
    EXPECT_EQ(failureOf("sleep 30 & echo started", withTimeout(30)), "Command output did not close: sh");
    double elapsed = secondsSince(start);
    EXPECT_GT(elapsed, 0.95);
    EXPECT_LT(elapsed, 2.0);
}

TEST_F(ExecuteLifecycle, ChildThatClosesItsOutputIsWaitedForUntilItExits) {
    const std::string script = "echo early; exec >/dev/null 2>&1; sleep 0.4; exit 4";
    auto start = steady_clock::now();
    CommandResult result = runProgram(helper, "/bin/sh", {"-c", script}, withTimeout(30));
    EXPECT_GE(secondsSince(start), 0.4);
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.output, "early");

    EXPECT_EQ(failureOf(script, withTimeout(0.2)), "Command timed out: sh");
}

// A clock that runs `factor` times faster than real time, so that the default 15-second
// heartbeat can be watched in about a second.
class FastClock : public Clock {
public:
    explicit FastClock(double factor) : factor_(factor), origin_(Clock::uptime()) {}
    double uptime() const override { return origin_ + (Clock::uptime() - origin_) * factor_; }

private:
    double factor_;
    double origin_;
};

TEST(ExecuteHeartbeat, WritesAProgressLineEveryIntervalWhileTheChildRuns) {
    struct Case {
        const char* description;
        double clockFactor;
        double interval;
        const char* childSeconds;
        int fewest;
        int most;
    };
    const Case cases[] = {
        {"default interval, 40 s child: at 15 s and 30 s", 40, 15, "1.0", 2, 2},
        {"short interval, none at once", 1, 0.2, "0.5", 2, 2},
        {"below the minimum counts as 0.1 s", 1, 0.001, "0.45", 2, 5},
        {"child ending before the first interval", 1, 0.5, "0", 0, 0},
    };
    TempHome home;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.description);
        FastClock clock(item.clockFactor);
        KivControlHelper helper(home.environment(), clock);
        ExecuteOptions options = withTimeout(1000);
        options.heartbeat = "Meeting sync still running…";
        options.heartbeatInterval = item.interval;

        testing::internal::CaptureStderr();
        CommandResult result = runProgram(helper, "/bin/sleep", {item.childSeconds}, options);
        std::istringstream lines(testing::internal::GetCapturedStderr());

        EXPECT_EQ(result.code, 0);
        int beats = 0;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line, "Meeting sync still running…");
            ++beats;
        }
        EXPECT_GE(beats, item.fewest);
        EXPECT_LE(beats, item.most);
    }
}

TEST_F(ExecuteLifecycle, LogModeAppendsExactlyTheChildsBytes) {
    helper.ensureDirectories();
    const auto log = helper.paths().helperLog();
    std::ofstream(log, std::ios::binary) << "earlier line\n";

    ExecuteOptions options = withTimeout(30);
    options.log = true;
    CommandResult result = runProgram(helper, "/bin/sh", {"-c", "echo out; printf 'err \\377' >&2; exit 7"}, options);

    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(fileText(log), "earlier line\nout\nerr \377");
}

// The log is bounded as every appended log is (boundedLogCases), and the new log one is moved
// aside for keeps the mode of the old.
TEST_F(ExecuteLifecycle, LogModeMovesAFullLogAsideAndStartsOnALineOfItsOwn) {
    helper.ensureDirectories();
    const auto log = helper.paths().helperLog();
    for (const BoundedLogCase& row : boundedLogCases("out\n")) {
        layOutBoundedLog(row, log);
        ::chmod(log.c_str(), 0600);
        ExecuteOptions options = withTimeout(30);
        options.log = true;
        EXPECT_EQ(runProgram(helper, "/bin/echo", {"out"}, options).code, 0) << row.name;
        EXPECT_TRUE(fileText(log) == row.after) << row.name << ": " << fileText(log).size() << " bytes";
        EXPECT_TRUE(keepsWhatTheRowKeeps(row, log)) << row.name;
        struct stat attributes {};
        ASSERT_EQ(::stat(log.c_str(), &attributes), 0);
        EXPECT_EQ(attributes.st_mode & 07777, 0600u) << row.name;
    }
}

TEST_F(ExecuteLifecycle, LogModeMakesThePrivateFoldersAndTheLog) {
    ExecuteOptions options = withTimeout(30);
    options.log = true;
    CommandResult result = runProgram(helper, "/bin/echo", {"first"}, options);

    EXPECT_EQ(result.output, "");
    EXPECT_EQ(fileText(helper.paths().helperLog()), "first\n");
    struct stat attributes {};
    ASSERT_EQ(stat(helper.paths().logs().c_str(), &attributes), 0);
    EXPECT_EQ(attributes.st_mode & 07777, 0700u);
}

// A log this user may write to but not read is appended to, as kiv-launchd's runs append to it,
// rather than failing every logged run: the run is another user's, since root reads every file.
TEST_F(ExecuteLifecycle, LogModeAppendsToALogThisUserMayOnlyWriteTo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the helper as another user";
    constexpr uid_t kUser = 65534;
    helper.ensureDirectories();
    const auto log = helper.paths().helperLog();
    std::ofstream(log, std::ios::binary) << "earlier line\n";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
    }
    ASSERT_EQ(::chown(home.path().c_str(), kUser, kUser), 0);
    ::chmod(log.c_str(), 0200);

    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        if (::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(2);
        try {
            ExecuteOptions options = withTimeout(30);
            options.log = true;
            ::_exit(runProgram(helper, "/bin/echo", {"out"}, options).code == 0 ? 0 : 3);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the logged run failed: " << status;
    EXPECT_EQ(fileText(log), "earlier line\nout\n");
}

// A control.log that belongs to another user (one root was handed, or one planted in its place)
// is judged by the file opened and not written to: the run's output goes to the null device and
// the run goes on.
TEST_F(ExecuteLifecycle, LogModeWritesNoLogOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the log to another user";
    helper.ensureDirectories();
    const auto log = helper.paths().helperLog();
    std::ofstream(log, std::ios::binary) << "another user's line\n";
    ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);

    ExecuteOptions options = withTimeout(30);
    options.log = true;
    EXPECT_EQ(runProgram(helper, "/bin/echo", {"out"}, options).code, 0);
    EXPECT_EQ(fileText(log), "another user's line\n") << "the run wrote into another user's file";
}

}  // namespace
