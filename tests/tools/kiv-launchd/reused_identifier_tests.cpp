// A process judged to be the one a record names can end right after the judgement, and the system
// can give its identifier to another program before the signal goes out: the signal must then
// reach nothing. Shown in a pid namespace of the test's own, where the next identifier is chosen.

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frame/process_identity.h"

namespace {

constexpr int kNoNamespace = 77;

// Runs `scenario` as the first process of a pid namespace of its own and gives its exit status;
// nothing where no such namespace can be made.
std::optional<int> inOwnPidNamespace(const std::function<int()>& scenario) {
    const pid_t outer = ::fork();
    if (outer == 0) {
        if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) ::_exit(kNoNamespace);
        const pid_t first = ::fork();
        if (first == 0) ::_exit(scenario());
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    int status = 0;
    ::waitpid(outer, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code == kNoNamespace) return std::nullopt;
    return code;
}

pid_t startPausedChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

// Makes `pid` the identifier the next process of this pid namespace gets.
bool nextIdentifierIs(pid_t pid) {
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << pid - 1;
    last.flush();
    return bool(last);
}

enum Outcome { untouched = 0, signalled = 2, notArranged = 3 };

// The recorded process passes the judgement, then ends and is reaped, and a newcomer is given its
// identifier before the signal.
int signalAfterTheIdentifierPassedOn() {
    const pid_t recorded = startPausedChild();
    pid_t newcomer = -1;
    signalJudgedProcess(
        recorded,
        [&](pid_t) {
            ::kill(recorded, SIGKILL);
            ::waitpid(recorded, nullptr, 0);
            if (nextIdentifierIs(recorded)) newcomer = startPausedChild();
            return true;
        },
        SIGTERM);
    if (newcomer <= 0) return notArranged;
    ::kill(newcomer, SIGKILL);
    int status = 0;
    ::waitpid(newcomer, &status, 0);
    if (newcomer != recorded) return notArranged;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? signalled : untouched;
}

TEST(ReusedIdentifier, AProcessThatEndsAfterItsJudgementLeavesItsSignalUnsentToTheNextHolder) {
    const std::optional<int> outcome = inOwnPidNamespace(signalAfterTheIdentifierPassedOn);
    if (!outcome) GTEST_SKIP() << "no pid namespace of the test's own can be made here";
    ASSERT_NE(*outcome, notArranged) << "the newcomer was not given the recorded identifier";
    EXPECT_EQ(*outcome, untouched) << "the newcomer holding the recorded identifier got the signal";
}

TEST(ReusedIdentifier, AProcessStillJudgedTheOneIsSignalled) {
    const pid_t child = startPausedChild();
    EXPECT_TRUE(signalJudgedProcess(child, [](pid_t) { return true; }, SIGTERM));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    const pid_t refused = startPausedChild();
    EXPECT_FALSE(signalJudgedProcess(refused, [](pid_t) { return false; }, SIGTERM));
    ::kill(refused, SIGKILL);
    ::waitpid(refused, &status, 0);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace
