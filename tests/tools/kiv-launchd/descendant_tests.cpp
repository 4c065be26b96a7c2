// What a job starts in a session of its own (a server's helper spawned detached) is still the job's:
// it carries the load's mark, and it is stopped with every stop of the job, whether the job is
// unloaded, restarted by kickstart or ends and is kept alive. While the job's process group is
// stopped, the run that leads it stays unreaped, so that the group's number is no other's.

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "launchd_fixture.h"

using namespace std::chrono_literals;

namespace {

enum class JobStop { bootout, kickstartWithKill, keepAliveAfterExit };

struct DescendantCase {
    const char* name;
    JobStop stop;
};

void PrintTo(const DescendantCase& value, std::ostream* out) { *out << value.name; }

class DetachedDescendantTest : public LaunchdTest, public ::testing::WithParamInterface<DescendantCase> {
protected:
    // The detached children started so far, by process identifier.
    std::vector<pid_t> detachedChildren() const {
        std::vector<pid_t> pids;
        std::istringstream lines(readText(home() / "detached.txt"));
        for (pid_t pid = 0; lines >> pid;) pids.push_back(pid);
        return pids;
    }
};

TEST_P(DetachedDescendantTest, IsStoppedWithTheJob) {
    const std::string label = "com.example.detaching";
    const std::string script =
        "setsid sh -c 'echo $$ >> \"$HOME/detached.txt\"; exec sleep 30' < /dev/null & exec sleep 30";
    const std::string plist = writeJobPlist(label, script,
                                            "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    const pid_t job = waitForPid(label);
    ASSERT_TRUE(eventually([&] { return detachedChildren().size() == 1; })) << "the job started no detached child";
    const pid_t detached = detachedChildren().front();
    ASSERT_NE(parentProcess(detached), 0);

    switch (GetParam().stop) {
    case JobStop::bootout: ASSERT_EQ(launchd({"bootout", target(label)}).exitStatus, 0); break;
    case JobStop::kickstartWithKill: ASSERT_EQ(launchd({"kickstart", "-k", target(label)}).exitStatus, 0); break;
    case JobStop::keepAliveAfterExit: ASSERT_EQ(::kill(job, SIGKILL), 0); break;
    }
    EXPECT_TRUE(eventually([&] { return !processAlive(detached); })) << "the detached child outlived its job's stop";
    if (GetParam().stop == JobStop::bootout) return;
    waitForPid(label, job);
    EXPECT_TRUE(eventually([&] { return detachedChildren().size() == 2; })) << "the new run started no detached child";
    EXPECT_TRUE(processAlive(detachedChildren().back()));
}

INSTANTIATE_TEST_SUITE_P(Stops, DetachedDescendantTest,
                         ::testing::Values(DescendantCase{"Bootout", JobStop::bootout},
                                           DescendantCase{"KickstartWithKill", JobStop::kickstartWithKill},
                                           DescendantCase{"KeepAliveAfterExit", JobStop::keepAliveAfterExit}),
                         [](const auto& info) { return std::string(info.param.name); });

// The state letter of /proc/<pid>/stat and the parent; nothing once the process has been reaped.
std::optional<std::pair<char, pid_t>> stateAndParent(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line) || line.rfind(')') == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = '?';
    pid_t parent = 0;
    fields >> state >> parent;
    return std::pair{state, parent};
}

struct GroupStopCase {
    const char* name;
    const char* leaderEnd;  // how the run's leader goes on once it has started the member
    bool bootout;
};

void PrintTo(const GroupStopCase& value, std::ostream* out) { *out << value.name; }

class GroupStopTest : public LaunchdTest, public ::testing::WithParamInterface<GroupStopCase> {};

// A member of the group that ignores SIGTERM holds the stop for the job's exit timeout. All that
// time the leader that exited waits, unreaped, for the supervisor: the group is signalled by its
// number, and a number is given to no other process, nor so to another group, while it is held.
TEST_P(GroupStopTest, TheRunsLeaderIsReapedOnlyOnceItsGroupIsStopped) {
    const std::string label = "com.example.group-stop";
    // The leader names the two only once the member ignores SIGTERM: ending before that, on a slow
    // machine, it would have the member stopped by a SIGTERM the member was yet to ignore.
    const std::string script =
        std::string("(trap '' TERM; : > \"$HOME/ignoring.txt\"; exec sleep 30) & "
                    "while [ ! -e \"$HOME/ignoring.txt\" ]; do sleep 0.01; done; echo $$ $! > \"$HOME/group.txt\"; ") +
        GetParam().leaderEnd;
    const std::string plist = writeJobPlist(label, script, "<key>RunAtLoad</key><true/><key>ExitTimeOut</key><integer>3</integer>");
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return readText(home() / "group.txt").ends_with("\n"); }));
    pid_t leader = 0, member = 0;
    std::istringstream(readText(home() / "group.txt")) >> leader >> member;
    const pid_t supervisor = storedRecord(label).value("/supervisor/pid"_json_pointer, 0);
    ASSERT_GT(supervisor, 1);

    pid_t bootout = 0;
    if (GetParam().bootout) bootout = startLaunchd({"bootout", target(label)});
    ASSERT_TRUE(eventually([&] {
        const auto facts = stateAndParent(leader);
        return !facts || facts->first == 'Z';
    })) << "the leader did not end";
    // A second of the three the member is left.
    EXPECT_FALSE(eventually([&] { return stateAndParent(leader) != std::optional(std::pair{'Z', supervisor}); }, 1s))
        << "the leader was reaped while its group was still being stopped";
    EXPECT_TRUE(processAlive(member)) << "the member that ignores SIGTERM was not left for the exit timeout";

    EXPECT_TRUE(eventually([&] { return !processAlive(member); }, 10s)) << "the member outlived the stop";
    EXPECT_TRUE(eventually([&] { return !stateAndParent(leader); })) << "the leader was never reaped";
    if (bootout != 0) EXPECT_EQ(finish(bootout), 0);
}

INSTANTIATE_TEST_SUITE_P(Leaders, GroupStopTest,
                         ::testing::Values(GroupStopCase{"EndingOnItsOwn", "exit 3", false},
                                           GroupStopCase{"StoppedByBootout", "exec sleep 30", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
