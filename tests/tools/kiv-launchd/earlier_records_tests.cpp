// Records left by earlier releases of kiv-launchd, exactly as those releases wrote them: one from
// before runs were marked (a boot id, no mark) and one from before boots were recorded (neither).
// A running job of such a record is kept: adopted while its supervisor runs, taken over once it is
// lost, never started a second time, and no mark is drawn for it. A job of a record without a boot id
// that is idle between two runs when its supervisor is lost is this boot's too while the record was
// written in this boot, and is dropped after a reboot.

#include <csignal>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "launchd_fixture.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// What the release before boots were recorded wrote.
const std::vector<std::string> keysWithoutABootId = {"definition", "plistPath", "environment", "supervisor",
                                                     "supervisorReady", "process", "runs", "lastExit"};

// The record reduced to what a release wrote.
nlohmann::json earlierRecord(const nlohmann::json& current, const std::vector<std::string>& keys) {
    nlohmann::json earlier = nlohmann::json::object();
    for (const std::string& key : keys) {
        if (current.contains(key)) earlier[key] = current[key];
    }
    return earlier;
}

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
        replaceStoredRecord(label, earlierRecord(storedRecord(label), GetParam().keys));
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
                      EarlierRecordCase{"WithoutABootId", keysWithoutABootId}),
    [](const auto& info) { return std::string(info.param.name); });

// A job with no run at the moment its supervisor is lost: the recovery job between two of its
// periodic runs, a kept-alive server waiting out its throttle before the next.
struct IdleJobCase {
    const char* name;
    std::string keys;
};

void PrintTo(const IdleJobCase& value, std::ostream* out) { *out << value.name; }

class IdleEarlierRecordTest : public LaunchdTest, public ::testing::WithParamInterface<IdleJobCase> {
protected:
    // Loads a job whose run appends to "runs.txt" and exits at once, waits until that run has ended,
    // and replaces the record by what the release before boots were recorded wrote; then loses the
    // supervisor.
    void loadIdleWithEarlierRecordAndLoseItsSupervisor(const std::string& label) const {
        const std::string plist = writeJobPlist(label, "echo run >> \"$HOME/runs.txt\"", GetParam().keys);
        ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
        ASSERT_TRUE(eventually([&] {
            const nlohmann::json record = storedRecord(label);
            return record.contains("lastExit") && record.value("/process/pid"_json_pointer, -1) == 0;
        })) << "the job's first run did not end";
        const nlohmann::json current = storedRecord(label);
        const pid_t supervisor = current.value("/supervisor/pid"_json_pointer, 0);
        replaceStoredRecord(label, earlierRecord(current, keysWithoutABootId));
        ASSERT_GT(supervisor, 1);
        ASSERT_EQ(::kill(supervisor, SIGKILL), 0);
        ASSERT_TRUE(eventually([&] { return !processAlive(supervisor); }));
    }
};

TEST_P(IdleEarlierRecordTest, ItsIdleJobStaysLoadedInTheBootItsRecordWasWrittenIn) {
    const std::string label = "com.example.idle-earlier";
    loadIdleWithEarlierRecordAndLoseItsSupervisor(label);

    const LaunchdRun printed = launchd({"print", target(label)});
    EXPECT_EQ(printed.exitStatus, 0) << "the idle job was dropped: " << printed.standardError;
    EXPECT_EQ(supervisorsOf(label), 1);
    // Resumed, not loaded anew: RunAtLoad has had its turn, and the throttle is waited out.
    EXPECT_EQ(lineCount(home() / "runs.txt"), 1u) << "the job was loaded anew rather than resumed";
    EXPECT_TRUE(storedRecord(label).value("bootId", std::string()) != "") << "the record was not given this boot";
}

// The way back: after a reboot the same record names nothing of this boot.
TEST_P(IdleEarlierRecordTest, ItsIdleJobIsDroppedAfterAReboot) {
    const std::string label = "com.example.idle-earlier-rebooted";
    loadIdleWithEarlierRecordAndLoseItsSupervisor(label);
    simulateReboot();

    EXPECT_EQ(launchd({"print", target(label)}).exitStatus, 113);
    EXPECT_TRUE(storedRecord(label).is_null()) << "the earlier boot's record was kept";
    EXPECT_EQ(supervisorsOf(label), 0);
}

INSTANTIATE_TEST_SUITE_P(
    IdleJobs, IdleEarlierRecordTest,
    ::testing::Values(IdleJobCase{"BetweenPeriodicRuns",
                                  "<key>RunAtLoad</key><true/><key>StartInterval</key><integer>3600</integer>"},
                      IdleJobCase{"WaitingOutItsThrottle",
                                  "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>3600</integer>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
