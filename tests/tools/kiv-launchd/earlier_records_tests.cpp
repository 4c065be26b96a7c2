// Records left by earlier releases of kiv-launchd, exactly as those releases wrote them: one from
// before runs were marked (a boot id, no mark) and one from before boots were recorded (neither).
// A running job of such a record is kept: adopted while its supervisor runs, taken over once it is
// lost, never started a second time, and no mark is drawn for it.

#include <csignal>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "launchd_fixture.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

struct EarlierRecordCase {
    const char* name;
    std::vector<std::string> keys;  // what that release wrote
};

void PrintTo(const EarlierRecordCase& value, std::ostream* out) { *out << value.name; }

class EarlierRecordTest : public LaunchdTest, public ::testing::WithParamInterface<EarlierRecordCase> {
protected:
    std::size_t earlierRuns() const { return lineCount(home() / "runs.txt"); }

    // Loads a KeepAlive job whose run is the job's program with the job's arguments, and replaces its
    // record by what that release wrote; the process identifier of its run.
    pid_t loadWithEarlierRecord(const std::string& label) const {
        // The shell stays the run (no exec), so that the run is the job's program with the job's arguments.
        const std::string plist = writeJobPlist(label, "echo run >> \"$HOME/runs.txt\"; sleep 30",
                                                "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>");
        EXPECT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
        const pid_t job = waitForPid(label);
        const nlohmann::json current = storedRecord(label);
        nlohmann::json earlier = nlohmann::json::object();
        for (const std::string& key : GetParam().keys) {
            if (current.contains(key)) earlier[key] = current[key];
        }
        replaceStoredRecord(label, earlier);
        return job;
    }
};

TEST_P(EarlierRecordTest, ItsRunningJobIsKeptAndTakenOverWithoutASecondRun) {
    const std::string label = "com.example.earlier";
    const pid_t job = loadWithEarlierRecord(label);

    EXPECT_EQ(runningPid(label), job) << "the job of the earlier record passed for not running";
    EXPECT_EQ(storedRecord(label).value("loadMark", std::string()), "") << "a mark was drawn for the earlier record";

    const pid_t supervisor = parentProcess(job);
    ASSERT_EQ(::kill(supervisor, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !processAlive(supervisor); }));
    EXPECT_EQ(runningPid(label), job) << "the running job was not taken over";
    EXPECT_EQ(supervisorsOf(label), 1);
    EXPECT_EQ(earlierRuns(), 1u) << "a second run was started beside the first";
    EXPECT_THAT(print(label), HasSubstr("\truns = 1\n"));

    ASSERT_EQ(::kill(-job, SIGKILL), 0);
    EXPECT_TRUE(eventually([&] { return earlierRuns() == 2; })) << "KeepAlive no longer holds";
    EXPECT_NE(waitForPid(label, job), job);
    EXPECT_EQ(supervisorsOf(label), 1);
}

// An updated machine: the supervisor the earlier release started is lost before any verb of this
// release has met its record, so the record was never adopted and carries what that release wrote.
TEST_P(EarlierRecordTest, ItsJobIsTakenOverWhenItsSupervisorIsLostBeforeAnyVerb) {
    const std::string label = "com.example.earlier-unmet";
    const pid_t job = loadWithEarlierRecord(label);
    const pid_t supervisor = parentProcess(job);
    ASSERT_EQ(::kill(supervisor, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !processAlive(supervisor); }));

    EXPECT_EQ(runningPid(label), job) << "the running job was not taken over: " << print(label);
    EXPECT_EQ(supervisorsOf(label), 1);
    EXPECT_EQ(earlierRuns(), 1u) << "a second run was started beside the first";
}

INSTANTIATE_TEST_SUITE_P(
    Releases, EarlierRecordTest,
    ::testing::Values(EarlierRecordCase{"WithoutALoadMark",
                                        {"definition", "plistPath", "environment", "bootId", "supervisor",
                                         "supervisorReady", "resumed", "process", "runs", "lastExit"}},
                      EarlierRecordCase{"WithoutABootId",
                                        {"definition", "plistPath", "environment", "supervisor", "supervisorReady",
                                         "process", "runs", "lastExit"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
