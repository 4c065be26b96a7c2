// What a job starts in a session of its own (a server's helper spawned detached) is still the job's:
// it carries the load's mark, and it is stopped with every stop of the job, whether the job is
// unloaded, restarted by kickstart or ends and is kept alive.

#include <csignal>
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

}  // namespace
