// What keeps a loaded job's promise when its supervisor is gone: a supervisor lost in this boot is
// replaced by the next verb that reads the job, which takes the running job over instead of starting
// a second one; after a reboot nothing is loaded until the login step loads the agent lists again.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "launchd_fixture.h"
#include "support/build_tree.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

const std::string runsAtLoadKey = "<key>RunAtLoad</key><true/>";
const std::string keptAliveKeys = "<key>KeepAlive</key><true/><key>ThrottleInterval</key><integer>1</integer>";

// Each run of a job appends its name to "runs-<label>.txt", then sleeps.
std::string countedSleeper(const std::string& label) {
    return "echo run >> \"$HOME/runs-" + label + ".txt\"; exec sleep 30";
}

class SupervisionTest : public LaunchdTest {
protected:
    std::size_t runsOf(const std::string& label) const { return lineCount(home() / ("runs-" + label + ".txt")); }

    void load(const std::string& label, const std::string& keys) const {
        const LaunchdRun run = launchd({"bootstrap", domain(), writeJobPlist(label, countedSleeper(label), keys)});
        ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    }

    // The supervisor the job store names for the job; 0 when it names none.
    pid_t recordedSupervisor(const std::string& label) const {
        const auto record = nlohmann::json::parse(readText(home() / ".kiv-launchd/jobs" / (label + ".json")), nullptr, false);
        if (!record.is_object()) return 0;
        return record.value("/supervisor/pid"_json_pointer, 0);
    }

    // Kills the job's supervisor, as a crash or an out-of-memory kill would, and waits until it is gone.
    pid_t killSupervisor(pid_t job) const {
        const pid_t supervisor = parentProcess(job);
        EXPECT_GT(supervisor, 1);
        EXPECT_EQ(::kill(supervisor, SIGKILL), 0);
        EXPECT_TRUE(eventually([&] { return !processAlive(supervisor); }));
        return supervisor;
    }

    LaunchdRun login() const { return launchd({"login"}); }

    // How many processes wait for a lock on the file, as /proc/locks lists them ("-> FLOCK ...",
    // ending with the file's device and inode).
    static int waitersForLock(const std::filesystem::path& file) {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0) return -1;
        const std::string inode = ":" + std::to_string(status.st_ino) + " ";
        std::istringstream locks(readText("/proc/locks"));
        int waiters = 0;
        for (std::string line; std::getline(locks, line);) {
            if (line.find(" -> FLOCK ") != std::string::npos && line.find(inode) != std::string::npos) ++waiters;
        }
        return waiters;
    }
};

struct ReadingVerb {
    const char* name;
    std::vector<std::string> arguments;  // "<target>" stands for the job's service target
    std::string output;                  // what it prints; "<pid>" stands for the job's process
};

void PrintTo(const ReadingVerb& value, std::ostream* out) { *out << value.name; }

class LostSupervisorTest : public SupervisionTest, public ::testing::WithParamInterface<ReadingVerb> {};

TEST_P(LostSupervisorTest, TheNextVerbSupervisesTheRunningJobAgainWithoutASecondProcess) {
    const std::string label = "com.example.lost";
    load(label, runsAtLoadKey + keptAliveKeys);
    const pid_t job = waitForPid(label);
    const pid_t lost = killSupervisor(job);
    ASSERT_TRUE(processAlive(job)) << "the job runs on without its supervisor";

    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "<target>") argument = target(label);
    }
    const LaunchdRun run = launchd(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    std::string expected = GetParam().output;
    if (const auto at = expected.find("<pid>"); at != std::string::npos) expected.replace(at, 5, std::to_string(job));
    EXPECT_THAT(run.standardOutput, HasSubstr(expected));

    const pid_t supervisor = recordedSupervisor(label);
    EXPECT_NE(supervisor, lost);
    EXPECT_TRUE(processAlive(supervisor)) << "no new supervisor took the job over";
    EXPECT_EQ(runningPid(label), job) << "the running job was replaced";
    EXPECT_EQ(runsOf(label), 1u) << "a second job process was started";
    EXPECT_THAT(print(label), HasSubstr("\truns = 1\n"));

    // KeepAlive still holds: the new supervisor sees the job it took over end, and starts it again.
    ASSERT_EQ(::kill(job, SIGKILL), 0);
    const pid_t restarted = waitForPid(label, job);
    EXPECT_EQ(parentProcess(restarted), supervisor);
    EXPECT_TRUE(eventually([&] { return runsOf(label) == 2; }));
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, LostSupervisorTest,
    ::testing::Values(ReadingVerb{"Print", {"print", "<target>"}, "\tpid = <pid>\n"},
                      ReadingVerb{"Kickstart", {"kickstart", "-p", "<target>"}, "service spawned with pid: <pid>\n"},
                      ReadingVerb{"List", {"list"}, "<pid>\t0\tcom.example.lost\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupervisionTest, AJobThatEndedWhileUnsupervisedComesBackAsKeepAliveAsks) {
    const std::string kept = "com.example.kept", once = "com.example.once";
    load(kept, runsAtLoadKey + keptAliveKeys);
    load(once, runsAtLoadKey);
    const pid_t keptJob = waitForPid(kept), onceJob = waitForPid(once);
    killSupervisor(keptJob);
    killSupervisor(onceJob);
    ASSERT_EQ(::kill(keptJob, SIGKILL), 0);
    ASSERT_EQ(::kill(onceJob, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !processAlive(keptJob) && !processAlive(onceJob); }));

    EXPECT_NE(waitForPid(kept, keptJob), keptJob);
    EXPECT_TRUE(eventually([&] { return runsOf(kept) == 2; }));
    const std::string printed = print(once);
    EXPECT_THAT(printed, HasSubstr("\tstate = not running\n")) << "RunAtLoad had its turn when the job was loaded";
    EXPECT_EQ(runsOf(once), 1u);
}

TEST_F(SupervisionTest, KickstartWithKillReplacesAJobTakenOver) {
    const std::string label = "com.example.taken";
    load(label, runsAtLoadKey);
    const pid_t job = waitForPid(label);
    killSupervisor(job);

    const LaunchdRun kickstart = launchd({"kickstart", "-k", target(label)});
    EXPECT_EQ(kickstart.exitStatus, 0) << kickstart.standardError;
    EXPECT_TRUE(eventually([&] { return !processAlive(job); }));
    const auto replaced = runningPid(label);
    ASSERT_TRUE(replaced);
    EXPECT_NE(*replaced, job);
    EXPECT_EQ(runsOf(label), 2u);
}

TEST_F(SupervisionTest, BootoutStopsAJobTakenOver) {
    const std::string label = "com.example.stopped";
    // The job's remains wait for this process to collect them. Were they taken for a running job,
    // the supervisor would wait out the ten-minute exit timeout before its kill, and bootout with it,
    // until the run is stopped unfinished.
    load(label, runsAtLoadKey + keptAliveKeys + "<key>ExitTimeOut</key><integer>600</integer>");
    const pid_t job = waitForPid(label);
    killSupervisor(job);

    const LaunchdRun bootout = launchd({"bootout", target(label)});
    EXPECT_EQ(bootout.exitStatus, 0) << "an exited job's remains passed for running: " << bootout.standardError;
    EXPECT_TRUE(eventually([&] { return !processAlive(job); }));
    EXPECT_EQ(launchd({"print", target(label)}).exitStatus, 113);
}

// A verb run inside a job's process tree (the recovery agent's run reloading the server) leaves the
// new supervisor an orphan of that tree, handed to that job's supervisor: unloading that job must
// not unload the other.
TEST_F(SupervisionTest, AJobLoadedFromInsideAnotherJobOutlivesThatJobsUnload) {
    const std::string inner = "com.example.inner", outer = "com.example.outer";
    const std::string innerPlist = writeJobPlist(inner, countedSleeper(inner), runsAtLoadKey + keptAliveKeys);
    const std::string script = "\"" + std::string(kiv_build::launchdBinary) + "\" bootstrap " + domain() + " \"" +
                               innerPlist + "\" 2> \"$HOME/inner.err\"; echo done > \"$HOME/inner-loaded\"; exec sleep 30";
    ASSERT_EQ(launchd({"bootstrap", domain(), writeJobPlist(outer, script, runsAtLoadKey)}).exitStatus, 0);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(home() / "inner-loaded"); })) << readText(home() / "inner.err");
    const pid_t innerJob = waitForPid(inner);
    const pid_t innerSupervisor = parentProcess(innerJob);
    const pid_t outerSupervisor = parentProcess(waitForPid(outer));
    ASSERT_TRUE(eventually([&] { return parentProcess(innerSupervisor) == outerSupervisor; }))
        << "the inner supervisor was not handed to the outer job's supervisor";

    ASSERT_EQ(launchd({"bootout", target(outer)}).exitStatus, 0);
    EXPECT_TRUE(processAlive(innerSupervisor)) << "the inner job's supervisor was stopped as a straggler";
    EXPECT_EQ(runningPid(inner), innerJob);
    EXPECT_EQ(runsOf(inner), 1u);
}

// One agent of the reboot: how it is defined and what the login step makes of it.
struct AgentAfterReboot {
    const char* label;
    std::string keys;
    bool disabled;
    bool runsAfterLogin;
    bool loadedAfterLogin;
};

TEST_F(SupervisionTest, AfterARebootNothingIsLoadedUntilTheLoginStepLoadsTheAgentLists) {
    const std::vector<AgentAfterReboot> agents = {
        {"com.example.server", runsAtLoadKey + keptAliveKeys, false, true, true},
        {"com.example.recovery", runsAtLoadKey, false, true, true},
        {"com.example.ondemand", "", false, false, true},
        {"com.example.off", runsAtLoadKey, true, false, false},
    };
    for (const AgentAfterReboot& agent : agents) {
        if (agent.disabled) {
            writeJobPlist(agent.label, countedSleeper(agent.label), agent.keys);
            ASSERT_EQ(launchd({"disable", target(agent.label)}).exitStatus, 0);
        } else {
            load(agent.label, agent.keys);
        }
    }
    const std::string broken = writeFile("com.example.broken.plist", "not a property list");
    waitForPid("com.example.server");

    simulateReboot();
    for (const AgentAfterReboot& agent : agents) {
        EXPECT_EQ(launchd({"print", target(agent.label)}).exitStatus, 113) << agent.label << " outlived the reboot";
    }
    EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n");

    const LaunchdRun first = login();
    EXPECT_EQ(first.exitStatus, 5) << "the broken list did not load";
    EXPECT_EQ(first.standardOutput, "");
    EXPECT_THAT(first.standardError, HasSubstr("kiv-launchd login: skipped " + broken + ": "));
    std::map<std::string, std::optional<pid_t>> pids;
    for (const AgentAfterReboot& agent : agents) {
        const LaunchdRun printed = launchd({"print", target(agent.label)});
        EXPECT_EQ(printed.exitStatus, agent.loadedAfterLogin ? 0 : 113) << agent.label;
        pids[agent.label] = pidLine(printed.standardOutput);
        EXPECT_EQ(pids[agent.label].has_value(), agent.runsAfterLogin) << agent.label;
        EXPECT_EQ(runsOf(agent.label), agent.runsAfterLogin ? 2u : 0u) << agent.label;
    }

    const LaunchdRun second = login();
    EXPECT_EQ(second.exitStatus, 5) << "the broken list did not load";
    EXPECT_THAT(second.standardError, ::testing::Not(HasSubstr("com.example.server")));
    for (const AgentAfterReboot& agent : agents) {
        EXPECT_EQ(runningPid(agent.label), pids[agent.label]) << agent.label << " was disturbed by a second login";
        EXPECT_EQ(runsOf(agent.label), agent.runsAfterLogin ? 2u : 0u) << agent.label;
    }
}

// A boot as a verb sees it after the job was loaded: the store's test override, and whether the
// verb runs in a test home (only there is the override honoured).
struct BootCase {
    const char* name;
    std::string testBootId;  // the override's text
    bool inTestHome;
    int printStatus;  // 113: the record is another boot's; 5: the boot cannot be told, and print refuses
};

void PrintTo(const BootCase& value, std::ostream* out) { *out << value.name; }

class BootTest : public SupervisionTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootTest, ARecordCountsOnlyForTheBootItWasMadeIn) {
    const std::string label = "com.example.boot";
    load(label, runsAtLoadKey);
    const pid_t job = waitForPid(label);
    const pid_t supervisor = parentProcess(job);
    std::ofstream(home() / ".kiv-launchd" / "test-boot-id") << GetParam().testBootId;

    const LaunchdRun printed = launchd({"print", target(label)}, {}, GetParam().inTestHome);
    EXPECT_EQ(printed.exitStatus, GetParam().printStatus);
    EXPECT_EQ(pidLine(printed.standardOutput), GetParam().printStatus == 0 ? std::optional<pid_t>(job) : std::nullopt);
    if (GetParam().printStatus == 5) EXPECT_THAT(printed.standardError, HasSubstr("boot id"));
    // Neither process was signalled, whatever the record's boot: its identities may name others now.
    EXPECT_TRUE(processAlive(job));
    EXPECT_TRUE(processAlive(supervisor));
    if (GetParam().printStatus == 113) {
        ::kill(supervisor, SIGKILL);
        ::kill(job, SIGKILL);
        return;
    }
    // A boot that could not be told left the store as it was: the job is still loaded once it can.
    std::filesystem::remove(home() / ".kiv-launchd" / "test-boot-id");
    EXPECT_EQ(runningPid(label), job);
    EXPECT_EQ(recordedSupervisor(label), supervisor);
}

INSTANTIATE_TEST_SUITE_P(
    Boots, BootTest,
    ::testing::Values(BootCase{"AnEarlierBoot", "another-boot\n", true, 113},
                      BootCase{"AnUnreadableBoot", " \n", true, 5},
                      BootCase{"ThisBootInARealHomeUnderTmp", "another-boot\n", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A boot that cannot be read while a supervisor is lost: nothing is dropped, nothing started.
TEST_F(SupervisionTest, ALostSupervisorIsLeftAloneWhileTheBootCannotBeRead) {
    const std::string label = "com.example.unreadable";
    load(label, runsAtLoadKey + keptAliveKeys);
    const pid_t job = waitForPid(label);
    const pid_t lost = killSupervisor(job);
    std::ofstream(home() / ".kiv-launchd" / "test-boot-id") << "";
    EXPECT_EQ(launchd({"list"}).exitStatus, 5);
    EXPECT_EQ(recordedSupervisor(label), lost) << "the record was changed or dropped";
    EXPECT_EQ(supervisorsOf(label), 0);

    std::filesystem::remove(home() / ".kiv-launchd" / "test-boot-id");
    EXPECT_EQ(runningPid(label), job);
    EXPECT_EQ(supervisorsOf(label), 1);
    EXPECT_EQ(runsOf(label), 1u);
}

TEST_F(SupervisionTest, NothingIsLoadedWhileTheBootCannotBeRead) {
    std::filesystem::create_directories(home() / ".kiv-launchd");
    std::ofstream(home() / ".kiv-launchd" / "test-boot-id") << "";
    const LaunchdRun run = launchd({"bootstrap", domain(), writeJobPlist("com.example.unknown", "exec sleep 30", runsAtLoadKey)});
    EXPECT_EQ(run.exitStatus, 5);
    EXPECT_THAT(run.standardError, HasSubstr("boot id"));
    EXPECT_EQ(launchd({"list"}).standardOutput, "PID\tStatus\tLabel\n");
}

struct AutostartCase {
    const char* name;
    std::string userEntry;  // written before the first bootstrap; empty for none
    bool keptWithoutAgents;
};

void PrintTo(const AutostartCase& value, std::ostream* out) { *out << value.name; }

class AutostartEntryTest : public SupervisionTest, public ::testing::WithParamInterface<AutostartCase> {
protected:
    std::filesystem::path entry() const { return home() / ".config/autostart/kiv-launchd.desktop"; }
};

const std::string ourExecLine() {
    return "Exec=\"" + std::filesystem::canonical(kiv_build::launchdBinary).string() + "\" login";
}

TEST_P(AutostartEntryTest, FollowsTheAgentListsTheUsersChoiceAndTheProgramThatLoads) {
    const AutostartCase& entryCase = GetParam();
    if (!entryCase.userEntry.empty()) {
        std::filesystem::create_directories(entry().parent_path());
        std::ofstream(entry()) << entryCase.userEntry;
    }
    load("com.example.first", runsAtLoadKey);
    load("com.example.second", "");
    const std::string written = readText(entry());
    if (entryCase.userEntry.empty()) {
        EXPECT_THAT(written, HasSubstr("[Desktop Entry]\nType=Application\n"));
        EXPECT_THAT(written, HasSubstr("\n" + ourExecLine() + "\n"));
        EXPECT_THAT(written, HasSubstr("\nX-GNOME-Autostart-enabled=true\n"));
    } else {
        // Only the program changes: every other line, the user's choice among them, stays.
        std::string expected = entryCase.userEntry;
        const auto exec = expected.find("Exec=");
        expected.replace(exec, expected.find('\n', exec) - exec, ourExecLine());
        EXPECT_EQ(written, expected);
    }

    // Bootout with agent lists left keeps the entry, as does a restart's bootout and bootstrap.
    ASSERT_EQ(launchd({"bootout", target("com.example.first")}).exitStatus, 0);
    EXPECT_EQ(readText(entry()), written);

    std::filesystem::remove(agentsFolder() / "com.example.first.plist");
    std::filesystem::remove(agentsFolder() / "com.example.second.plist");
    ASSERT_EQ(launchd({"bootout", target("com.example.second")}).exitStatus, 0);
    EXPECT_EQ(std::filesystem::exists(entry()), entryCase.keptWithoutAgents);
    if (entryCase.keptWithoutAgents) {
        EXPECT_EQ(readText(entry()), written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AutostartEntryTest,
    ::testing::Values(
        AutostartCase{"WrittenOnTheFirstBootstrapAndRemovedWithTheLastList", "", false},
        AutostartCase{"HiddenByTheUser", "[Desktop Entry]\nType=Application\nExec=kiv-launchd login\nHidden=true\n", true},
        AutostartCase{"TurnedOffInTheSession",
                      "[Desktop Entry]\nType=Application\nExec=kiv-launchd login\nX-GNOME-Autostart-enabled=false\n", true},
        AutostartCase{"EditedButLeftOn", "[Desktop Entry]\nType=Application\nExec=kiv-launchd login\nName=Mine\n", false},
        AutostartCase{"NamingAProgramThatMoved",
                      "[Desktop Entry]\nType=Application\nName=Kiv launch agents\nExec=\"/opt/old/Kiv Control/kiv-launchd\" "
                      "login\nX-GNOME-Autostart-enabled=true\n[Desktop Action other]\nExec=elsewhere\n",
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// Session start-up may run the login step twice at once (the autostart entry and a login shell's
// line): an agent the other run loaded first is no failure of this one.
TEST_F(SupervisionTest, ConcurrentLoginStepsLoadEachAgentOnceAndReportNothing) {
    const std::vector<std::string> labels = {"com.example.one", "com.example.two", "com.example.three"};
    for (const std::string& label : labels) writeJobPlist(label, countedSleeper(label), runsAtLoadKey);
    // The runs are let go together: each waits for the store's lock before it looks for the agents.
    ASSERT_EQ(launchd({"list"}).exitStatus, 0);
    const auto lockFile = home() / ".kiv-launchd/lock";
    const int held = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    constexpr int runCount = 4;
    std::vector<std::future<LaunchdRun>> runs;
    for (int index = 0; index < runCount; ++index) {
        runs.push_back(std::async(std::launch::async, [this] { return login(); }));
    }
    EXPECT_TRUE(eventually([&] { return waitersForLock(lockFile) == runCount; }));
    ::close(held);
    for (auto& run : runs) {
        const LaunchdRun finished = run.get();
        EXPECT_EQ(finished.exitStatus, 0);
        EXPECT_EQ(finished.standardError, "");
    }
    for (const std::string& label : labels) {
        waitForPid(label);
        EXPECT_EQ(runsOf(label), 1u) << label;
    }
}

TEST_F(SupervisionTest, TheLoginStepRemovesTheEntryOnceNoAgentListIsLeft) {
    load("com.example.gone", runsAtLoadKey);
    const auto entry = home() / ".config/autostart/kiv-launchd.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    ASSERT_EQ(launchd({"bootout", target("com.example.gone")}).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(entry)) << "its list is still there";
    std::filesystem::remove(agentsFolder() / "com.example.gone.plist");

    EXPECT_EQ(login().exitStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
