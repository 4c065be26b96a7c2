// A job record that names a process kiv-launchd did not start (a damaged or forged record) must not
// get that process signalled or taken over, even when identifier and start time match: the process
// here is another program of the user's, in a session of its own as supervisors and jobs are.

#include <csignal>
#include <fstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/process_identity.h"
#include "launchd_fixture.h"

namespace {

struct ForeignCase {
    const char* name;
    const char* namedAs;             // the record's "supervisor" or "process"
    std::vector<std::string> verb;   // "<target>" stands for the job's service target
};

void PrintTo(const ForeignCase& value, std::ostream* out) { *out << value.name; }

class ForeignProcessTest : public LaunchdTest, public ::testing::WithParamInterface<ForeignCase> {
protected:
    void TearDown() override {
        if (foreign_ > 0) {
            ::kill(foreign_, SIGKILL);
            ::waitpid(foreign_, nullptr, 0);
        }
        LaunchdTest::TearDown();
    }

    // A sleep leading a session of its own, once it runs.
    pid_t startForeignSleep() {
        foreign_ = ::fork();
        if (foreign_ == 0) {
            ::setsid();
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        EXPECT_TRUE(eventually([&] {
            return readText("/proc/" + std::to_string(foreign_) + "/cmdline") == std::string("sleep\0" "30\0", 9);
        }));
        return foreign_;
    }

    std::vector<std::string> withTarget(std::vector<std::string> arguments, const std::string& label) const {
        for (std::string& argument : arguments) {
            if (argument == "<target>") argument = target(label);
        }
        return arguments;
    }

private:
    pid_t foreign_ = 0;
};

TEST_P(ForeignProcessTest, IsNeitherSignalledNorTakenOver) {
    const std::string label = "com.example.forged";
    loadSleeper(label);
    const auto file = home() / ".kiv-launchd/jobs" / (label + ".json");
    nlohmann::json record = nlohmann::json::parse(readText(file));
    // The loaded job goes; its record comes back naming the stranger.
    ASSERT_EQ(launchd({"bootout", target(label)}).exitStatus, 0);
    const pid_t foreign = startForeignSleep();
    const auto identity = identifyProcess(foreign);
    ASSERT_TRUE(identity);
    record[GetParam().namedAs] = {{"pid", identity->pid}, {"startTime", identity->startTime}};
    std::ofstream(file) << record.dump();

    launchd(withTarget(GetParam().verb, label));
    EXPECT_NE(pidLine(print(label)), foreign) << "the stranger passes for the job";
    launchd({"bootout", target(label)});
    EXPECT_TRUE(processAlive(foreign)) << "the stranger was signalled";
}

INSTANTIATE_TEST_SUITE_P(
    Records, ForeignProcessTest,
    ::testing::Values(ForeignCase{"BootoutOfItAsTheSupervisor", "supervisor", {"bootout", "<target>"}},
                      ForeignCase{"KickstartOfItAsTheSupervisor", "supervisor", {"kickstart", "<target>"}},
                      ForeignCase{"RecoveryOfItAsTheJob", "process", {"print", "<target>"}},
                      ForeignCase{"KickstartOfItAsTheJob", "process", {"kickstart", "-k", "<target>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A record written by a kiv-launchd that did not mark its runs: the run counts as the job's while it
// is the child of the supervisor the record names.
TEST_F(LaunchdTest, ARunOfARecordWithoutAMarkCountsAsTheChildOfItsSupervisor) {
    const std::string label = "com.example.unmarked";
    const pid_t job = loadSleeper(label);
    const auto file = home() / ".kiv-launchd/jobs" / (label + ".json");
    nlohmann::json record = nlohmann::json::parse(readText(file));
    record.erase("loadMark");
    std::ofstream(file) << record.dump();
    EXPECT_EQ(runningPid(label), job);
}

}  // namespace
