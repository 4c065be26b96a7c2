// The report verbs answered inside a caller's process must read exactly as the program's run: the
// helper parses both with the same code, and a status poll takes the in-process road.

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "launchd_fixture.h"
#include "support/build_tree.h"
#include "kiv_launchd_in_process.h"

namespace {

// Gets the same report twice over one home folder, once from answerReport called in the test's own
// process and once from a run of the program, so that status and text can be compared. The tests
// set up jobs through the program first, and both roads then read the same store.
class ReportAnswerTest : public LaunchdTest {
protected:
    // What the program printed, standard error after standard output, as a capturing caller reads it.
    static ReportAnswer programAnswer(const LaunchdRun& run) {
        return {run.exitStatus, run.standardOutput + run.standardError};
    }

    // An empty optional means the verb is not answered in process, which is different from an
    // answer with a failing status. The last argument names the program a new supervisor is to
    // run, since this process is the test binary.
    std::optional<ReportAnswer> inProcess(const std::vector<std::string>& arguments) const {
        return answerReport(arguments, {{"HOME", home().string()}}, ::getuid(), std::chrono::seconds(5), kiv_build::launchdBinary);
    }
};

TEST_F(ReportAnswerTest, EveryReportReadsAsTheProgramsOwn) {
    const std::string running = "com.example.running";
    // The reports need something to show: a running job, a loaded one without RunAtLoad, and a
    // label disabled though it was never loaded.
    loadSleeper(running);
    ASSERT_EQ(launchd({"bootstrap", domain(), writeJobPlist("com.example.idle", "exit 0")}).exitStatus, 0);
    ASSERT_EQ(launchd({"disable", target("com.example.off")}).exitStatus, 0);

    const std::vector<std::vector<std::string>> commandLines = {
        {"print", domain()},
        {"print", target(running)},
        {"print", target("com.example.idle")},
        {"print", target("com.example.absent")},  // not loaded: status 113 and launchctl's sentence
        {"print-disabled", domain()},
        {"list"},
        {"print"},                                // usage: status 64 and the usage summary
        {"list", "extra"},
        {"print", "gui/" + std::to_string(::getuid() + 1)},  // another user's domain
    };
    for (const auto& arguments : commandLines) {
        const std::string shown = ::testing::PrintToString(arguments);
        // Asked before the program runs, so the answer cannot lean on anything that run might
        // change in the store.
        const auto answer = inProcess(arguments);
        ASSERT_TRUE(answer) << shown;
        const ReportAnswer expected = programAnswer(launchd(arguments));
        EXPECT_EQ(answer->exitStatus, expected.exitStatus) << shown;
        EXPECT_EQ(answer->output, expected.output) << shown;
    }
    // Two equal texts could both lack the job, so this checks that the domain's report really
    // names it.
    EXPECT_THAT(inProcess({"print", domain()})->output, ::testing::HasSubstr(running));
}

TEST_F(ReportAnswerTest, VerbsThatChangeJobsAreLeftToTheProgram) {
    const std::string plist = writeJobPlist("com.example.untouched", "exec sleep 30", "<key>RunAtLoad</key><true/>");
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"bootstrap", domain(), plist}, {"disable", target("x.y")},
                                               {"kickstart", target("x.y")}, {"__supervise", "x.y"}, {"login"}}) {
        EXPECT_FALSE(inProcess(arguments)) << ::testing::PrintToString(arguments);
    }
    // The plist is a real one with RunAtLoad, so a bootstrap carried out by mistake would show
    // here as a status other than 113.
    EXPECT_EQ(launchd({"print", target("com.example.untouched")}).exitStatus, 113) << "nothing was loaded";
    EXPECT_EQ(launchd({"print-disabled", domain()}).standardOutput, "disabled services = {\n}\n");
}

TEST_F(ReportAnswerTest, AJobWhoseSupervisorDiedIsSupervisedAgainAsByTheProgram) {
    const std::string label = "com.example.orphan";
    const pid_t job = loadSleeper(label);
    const pid_t supervisor = parentProcess(job);
    // A parent of 1 would mean the job was already orphaned, and kill with 0 would signal the
    // test's own process group.
    ASSERT_GT(supervisor, 1);
    ::kill(supervisor, SIGKILL);
    // kill returns before the process is gone, and a report asked too early could still find the
    // old supervisor alive.
    ASSERT_TRUE(eventually([&] { return !processAlive(supervisor); }));

    // The in-process report must come first: a run of the program would itself restore the
    // supervisor and leave nothing to prove.
    const auto answer = inProcess({"print", target(label)});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exitStatus, 0) << answer->output;
    // The same pid shows that the job was kept running under the new supervisor, not started
    // afresh.
    EXPECT_EQ(pidLine(answer->output), job) << "the running job was not taken over";
    const auto record = nlohmann::json::parse(readText(home() / ".kiv-launchd/jobs" / (label + ".json")));
    const pid_t successor = record.at("supervisor").at("pid").get<pid_t>();
    EXPECT_NE(successor, supervisor);
    // The caller is not kiv-launchd, so the new supervisor must run the program it names.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(successor) + "/exe"),
              std::filesystem::canonical(kiv_build::launchdBinary));
    EXPECT_EQ(programAnswer(launchd({"print", target(label)})).output, answer->output) << "the program sees another job";
}

TEST_F(ReportAnswerTest, AStoreLockedTooLongFailsTheReportInsteadOfHoldingTheCallerUp) {
    ASSERT_EQ(launchd({"list"}).exitStatus, 0);  // creates the store and its lock file
    const int held = ::open((home() / ".kiv-launchd/lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, not the process, so it also blocks
    // answerReport here, which opens the lock file for itself.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto started = std::chrono::steady_clock::now();
    const auto answer =
        answerReport({"print", domain()}, {{"HOME", home().string()}}, ::getuid(), std::chrono::milliseconds(300),
                     kiv_build::launchdBinary);
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exitStatus, 5);
    EXPECT_THAT(answer->output, ::testing::StartsWith("kiv-launchd could not lock " + (home() / ".kiv-launchd/lock").string()));
    // The lower bound shows the full 300 ms were waited; the upper one leaves room for a slow
    // machine yet stays under the 5 seconds inProcess allows.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(3));

    ::close(held);
    EXPECT_EQ(inProcess({"print", domain()})->exitStatus, 0) << "a free lock is taken at once";
}

}  // namespace
