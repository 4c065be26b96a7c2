// bootstrap and bootout of the real kiv-launchd: what a loaded job runs with, how loading fails, and
// that unloading leaves no process behind.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>

#include <gmock/gmock.h>
#include <unistd.h>

#include "launchd_fixture.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// Each test runs the built kiv-launchd as a separate process, so what one call knows of an earlier
// one must come from the store under the test's home. A test writes a property list, hands it to
// bootstrap, then looks at exit status, exact output, log files and live processes. Jobs start and
// end on their own time, so their effects are polled for with eventually or waitForPid before they
// are judged. This fragment and the next are spliced into the property lists that the tests write.
const std::string runAtLoad = "<key>RunAtLoad</key><true/>";
// The exec makes the shell become the sleep, so the job is one process and its identifier is that
// of the sleep. Thirty seconds outlasts the default five-second poll, so a job seen to end early
// was stopped.
const std::string sleeper = "exec sleep 30";

class LoadingTest : public LaunchdTest {};

TEST_F(LoadingTest, BootstrapRunsTheJobWithItsEnvironmentFolderAndLogs) {
    const auto work = home() / "work";
    std::filesystem::create_directories(work);
    // A line already in the log shows whether the job's output is appended or replaces the file.
    std::ofstream(home() / "out.log") << "earlier\n";
    const std::string plist = writeJobPlist(
        "com.example.environment",
        "pwd; echo \"GREETING=$GREETING\"; env > \"$HOME/env.txt\"; echo complaint >&2; exec sleep 30",
        runAtLoad + "<key>WorkingDirectory</key><string>" + work.string() + "</string>" +
            "<key>StandardOutPath</key><string>" + (home() / "out.log").string() + "</string>" +
            "<key>StandardErrorPath</key><string>" + (home() / "err.log").string() + "</string>" +
            "<key>EnvironmentVariables</key>" +
            stringDictionaryXml({{"GREETING", "hello"}, {"PATH", "/usr/bin:/bin:/opt/kiv"}}));

    // The extra variable is set for kiv-launchd alone; it must not turn up in env.txt, which shows
    // that the job gets its environment from its definition and not from whoever loaded it.
    const LaunchdRun bootstrap = launchd({"bootstrap", domain(), plist}, {{"LEAKED_FROM_CALLER", "1"}});
    ASSERT_EQ(bootstrap.exitStatus, 0) << bootstrap.standardError;
    EXPECT_EQ(bootstrap.standardOutput + bootstrap.standardError, "");

    // Three lines are the earlier one, the output of pwd and the greeting.
    EXPECT_TRUE(eventually([&] { return lineCount(home() / "out.log") == 3; }));
    EXPECT_EQ(readText(home() / "out.log"), "earlier\n" + work.string() + "\nGREETING=hello\n");
    EXPECT_EQ(readText(home() / "err.log"), "complaint\n");
    // The shell creates env.txt empty before env fills it, so the wait is for content, not for the
    // file to exist.
    EXPECT_TRUE(eventually([&] { return readText(home() / "env.txt").find("HOME=") != std::string::npos; }));
    const std::string jobEnvironment = readText(home() / "env.txt");
    EXPECT_THAT(jobEnvironment, HasSubstr("HOME=" + home().string() + "\n"));
    EXPECT_THAT(jobEnvironment, HasSubstr("PATH=/usr/bin:/bin:/opt/kiv\n"));
    EXPECT_THAT(jobEnvironment, ::testing::Not(HasSubstr("LEAKED_FROM_CALLER")));

    const LaunchdRun printed = launchd({"print", target("com.example.environment")});
    ASSERT_EQ(printed.exitStatus, 0);
    // The closing newline ties each match to the end of its line, so a longer value that merely
    // begins the same way does not pass.
    EXPECT_THAT(printed.standardOutput, HasSubstr("\tstate = running\n"));
    EXPECT_THAT(printed.standardOutput, HasSubstr("\tpath = " + plist + "\n"));
    EXPECT_THAT(printed.standardOutput, HasSubstr("\tworking directory = " + work.string() + "\n"));
    EXPECT_EQ(environmentLine(printed.standardOutput, "GREETING"), "hello");
    EXPECT_EQ(environmentLine(printed.standardOutput, "PATH"), "/usr/bin:/bin:/opt/kiv");
    EXPECT_EQ(environmentLine(printed.standardOutput, "HOME"), home().string());
    const auto pid = pidLine(printed.standardOutput);
    // This must be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(pid);
    EXPECT_TRUE(processAlive(*pid));
    // Detached: the job leads its own session and process group.
    EXPECT_EQ(::getsid(*pid), *pid);
    EXPECT_EQ(::getpgid(*pid), *pid);
}

TEST_F(LoadingTest, PrintReportsTheEnvironmentLoadedNotTheFileOnDisk) {
    const std::string label = "com.example.loaded";
    // The text ends with a bare key, so the dictionary appended at each use becomes its value.
    const std::string keys = runAtLoad + "<key>EnvironmentVariables</key>";
    ASSERT_EQ(launchd({"bootstrap", domain(), writeJobPlist(label, sleeper, keys + stringDictionaryXml({{"MODEL", "old"}}))})
                  .exitStatus,
              0);
    // The same label gives the same path, so this overwrites the loaded job's file without loading
    // it again. A print that read the file would answer "new".
    writeJobPlist(label, sleeper, keys + stringDictionaryXml({{"MODEL", "new"}}));
    EXPECT_EQ(environmentLine(print(label), "MODEL"), "old");
}

TEST_F(LoadingTest, BootstrapTwiceFails) {
    const std::string plist = writeJobPlist("com.example.twice", sleeper, runAtLoad);
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    // Without this wait there might be no process yet, and the comparison at the end would have
    // nothing to hold on to.
    const pid_t pid = waitForPid("com.example.twice");

    const LaunchdRun again = launchd({"bootstrap", domain(), plist});
    EXPECT_EQ(again.exitStatus, 5);
    EXPECT_THAT(again.standardError, ::testing::StartsWith("Bootstrap failed: 5: Input/output error\n"));
    // An empty optional is unequal to any identifier, so this fails both when the job was
    // restarted and when it is gone.
    EXPECT_EQ(runningPid("com.example.twice"), pid) << "the loaded job was disturbed";
}

struct UnloadableFile {
    // Also used as the test's name suffix, so it must be unique among the rows and hold only
    // characters GoogleTest accepts there.
    const char* name;
    std::string bytes;  // empty: no file at all
    int exitStatus;
    // A fragment looked for anywhere in standard error, not the whole message.
    const char* message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const UnloadableFile& value, std::ostream* out) { *out << value.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from LaunchdTest.
class UnloadableFileTest : public LaunchdTest, public ::testing::WithParamInterface<UnloadableFile> {};

TEST_P(UnloadableFileTest, BootstrapRefusesIt) {
    const UnloadableFile& file = GetParam();
    const std::string path = file.bytes.empty() ? (home() / "missing.plist").string() : writeFile("bad.plist", file.bytes);
    const LaunchdRun run = launchd({"bootstrap", domain(), path});
    EXPECT_EQ(run.exitStatus, file.exitStatus);
    EXPECT_THAT(run.standardError, HasSubstr(file.message));
    // The heading alone means that no job was registered.
    EXPECT_THAT(launchd({"list"}).standardOutput, ::testing::Eq("PID\tStatus\tLabel\n"));
    // Nothing of the refused job, not even a temporary file, is left in the job store.
    std::error_code error;
    // When the folder was never created, is_empty returns false and sets the error, which counts
    // as nothing left. The call must stand left of the || so that the error is set before it is
    // read.
    EXPECT_TRUE(std::filesystem::is_empty(home() / ".kiv-launchd/jobs", error) || error);
}

// The keys go in unescaped, so a row can pass markup or bytes that are wrong on purpose.
std::string plistOf(const std::string& keys) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + keys + "</dict></plist>";
}

// A valid program, so that a row using it is refused for its other defect and not for lacking one.
const std::string shellProgram = "<key>ProgramArguments</key><array><string>/bin/sh</string></array>";

// Only the missing file exits with 2; a file that is there but cannot be loaded exits with 5. As
// that status is shared, the message fragment is what tells which check refused the file.
INSTANTIATE_TEST_SUITE_P(
    Files, UnloadableFileTest,
    ::testing::Values(
        UnloadableFile{"Missing", "", 2, "Bootstrap failed: 2: No such file or directory"},
        UnloadableFile{"NotAPropertyList", "label = x", 5, "not a property list"},
        UnloadableFile{"NotADictionary", "<plist version=\"1.0\"><array/></plist>", 5, "is not a dictionary"},
        UnloadableFile{"NoLabel", plistOf(shellProgram), 5, "has no Label"},
        UnloadableFile{"LabelWithSlash", plistOf("<key>Label</key><string>a/b</string>" + shellProgram), 5, "Label"},
        UnloadableFile{"NoProgram", plistOf("<key>Label</key><string>a</string>"), 5, "neither Program"},
        UnloadableFile{"ArgumentNotAString",
                       plistOf("<key>Label</key><string>a</string><key>ProgramArguments</key><array><integer>1</integer></array>"),
                       5, "ProgramArguments must be an array of strings"},
        UnloadableFile{"RunAtLoadNotABoolean",
                       plistOf("<key>Label</key><string>a</string>" + shellProgram + "<key>RunAtLoad</key><string>yes</string>"),
                       5, "RunAtLoad must be a Boolean"},
        UnloadableFile{"NegativeThrottle",
                       plistOf("<key>Label</key><string>a</string>" + shellProgram +
                               "<key>ThrottleInterval</key><integer>-1</integer>"),
                       5, "ThrottleInterval must be a number of seconds"},
        UnloadableFile{"NotUTF8",
                       plistOf("<key>Label</key><string>a</string><key>ProgramArguments</key><array><string>/bin/\xff\xfe"
                               "</string></array>"),
                       5, "not a property list"},
        UnloadableFile{"NestedTooDeeply",
                       plistOf("<key>Label</key><string>a</string>" + shellProgram + "<key>Deep</key>" +
                               [] {
                                   // The two loops balance, so the markup is well formed and only
                                   // its depth is at fault. It comes to about 3 MB: 200,000 times
                                   // 7 bytes to open and 8 to close. A reader that recursed
                                   // without a limit could run out of stack here instead of
                                   // exiting with 5.
                                   std::string deep;
                                   for (int level = 0; level < 200000; ++level) deep += "<array>";
                                   for (int level = 0; level < 200000; ++level) deep += "</array>";
                                   return deep;
                               }()),
                       5, "nested too deeply"},
        UnloadableFile{"EnvironmentValueNotAString",
                       plistOf("<key>Label</key><string>a</string>" + shellProgram +
                               "<key>EnvironmentVariables</key><dict><key>A</key><integer>1</integer></dict>"),
                       5, "EnvironmentVariables must be a dictionary of strings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, BootoutStopsTheWholeProcessGroupAndUnloads) {
    const std::string label = "com.example.group";
    // The shell keeps a background child in the job's process group.
    ASSERT_EQ(launchd({"bootstrap", domain(),
                       writeJobPlist(label, "sleep 30 & echo $! > \"$HOME/child.pid\"; wait", runAtLoad)})
                  .exitStatus,
              0);
    const pid_t pid = waitForPid(label);
    // Waiting for the full line keeps std::stoi from throwing on a file the shell has created but
    // not yet filled.
    ASSERT_TRUE(eventually([&] { return lineCount(home() / "child.pid") == 1; }));
    const pid_t child = std::stoi(readText(home() / "child.pid"));
    ASSERT_TRUE(processAlive(child));

    const LaunchdRun bootout = launchd({"bootout", target(label)});
    EXPECT_EQ(bootout.exitStatus, 0) << bootout.standardError;
    EXPECT_EQ(bootout.standardOutput + bootout.standardError, "");
    // The child would sleep for 30 seconds, so its end within one second shows that the signal
    // reached the group and not just the shell.
    EXPECT_TRUE(eventually([&] { return !processAlive(pid) && !processAlive(child); }, 1s));

    const LaunchdRun printed = launchd({"print", target(label)});
    EXPECT_EQ(printed.exitStatus, 113);
    EXPECT_EQ(printed.standardError, "Could not find service \"" + label + "\" in domain for user gui: " +
                                         std::to_string(::getuid()) + "\n");
    // The label is no longer loaded, so a second bootout reports that instead of succeeding again.
    const LaunchdRun again = launchd({"bootout", target(label)});
    EXPECT_EQ(again.exitStatus, 3);
    EXPECT_EQ(again.standardError, "Boot-out failed: 3: No such process\n");
}

TEST_F(LoadingTest, BootoutKillsAJobThatIgnoresTerminate) {
    const std::string label = "com.example.stubborn";
    // The empty trap makes the shell ignore the terminate signal, and the sleeps it starts inherit
    // that, so only a kill ends the loop. ExitTimeOut sets the wait before that kill to one
    // second.
    ASSERT_EQ(launchd({"bootstrap", domain(),
                       writeJobPlist(label, "trap '' TERM; touch \"$HOME/ready\"; while :; do sleep 0.1; done",
                                     runAtLoad + "<key>ExitTimeOut</key><integer>1</integer>")})
                  .exitStatus,
              0);
    const pid_t pid = waitForPid(label);
    // The script sets its trap before it touches this file; a bootout sent sooner could end the
    // shell by the terminate signal and prove nothing.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(home() / "ready"); }));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(launchd({"bootout", target(label)}).exitStatus, 0);
    const auto took = std::chrono::steady_clock::now() - started;
    // Slightly under the one-second timeout, to leave room for timing differences.
    EXPECT_GE(took, 900ms) << "the terminate signal alone cannot have stopped it";
    EXPECT_LT(took, 4s);
    EXPECT_TRUE(eventually([&] { return !processAlive(pid); }, 1s));
}

TEST_F(LoadingTest, BootoutAcceptsTheDomainAndPropertyListPath) {
    const std::string plist = writeJobPlist("com.example.bypath", sleeper, runAtLoad);
    ASSERT_EQ(launchd({"bootstrap", domain(), plist}).exitStatus, 0);
    const pid_t pid = waitForPid("com.example.bypath");
    // No label is given here, so the job has to be found from the property list's path.
    EXPECT_EQ(launchd({"bootout", domain(), plist}).exitStatus, 0);
    EXPECT_EQ(launchd({"print", target("com.example.bypath")}).exitStatus, 113);
    EXPECT_TRUE(eventually([&] { return !processAlive(pid); }, 1s));
}

// A bootstrap killed once its record is saved and before its supervisor is handed the job leaves a
// job that nothing ever started (the supervisor ends without a job): the next verb loads it anew,
// so that it runs as its definition asks, once.
TEST_F(LoadingTest, AJobItsLoaderNeverHandedOverRunsAtTheNextVerb) {
    // One job for each key that asks for a start, RunAtLoad and KeepAlive, since the recovery has
    // to honour both.
    const std::vector<std::pair<std::string, std::string>> jobs = {
        {"com.example.unhanded-at-load", runAtLoad}, {"com.example.unhanded-kept", "<key>KeepAlive</key><true/>"}};
    for (const auto& [label, keys] : jobs) {
        SCOPED_TRACE(label);
        // A plain reference for the lambda below, as capturing a structured binding is not allowed
        // before C++20.
        const std::string& job = label;
        const LaunchdRun killed = launchd({"bootstrap", domain(), writeJobPlist(label, sleeper, keys)},
                                          {{"KIV_LAUNCHD_TEST_STOP_AT", "record-saved"}});
        ASSERT_EQ(killed.exitStatus, 128 + SIGKILL) << killed.standardError;
        ASSERT_FALSE(storedRecord(label).is_null()) << "the load was not recorded";
        // Reaching zero first means that the one supervisor counted at the end was started later.
        EXPECT_TRUE(eventually([&] { return supervisorsOf(job) == 0; })) << "a supervisor kept a job never handed over";
        // No second bootstrap is made; the queries from here on must be enough to get the job
        // started.
        waitForPid(label);
        EXPECT_THAT(print(label), HasSubstr("\truns = 1\n"));
        EXPECT_EQ(supervisorsOf(label), 1);
    }
}

TEST_F(LoadingTest, ConcurrentBootstrapsLoadTheJobOnce) {
    const std::string plist = writeJobPlist("com.example.race", sleeper, runAtLoad);
    std::vector<pid_t> runs;
    // All four are started before any is waited for; finishing each in turn would make them run
    // one after another, with no race.
    for (int index = 0; index < 4; ++index) runs.push_back(startLaunchd({"bootstrap", domain(), plist}));
    std::vector<int> statuses;
    for (const pid_t run : runs) statuses.push_back(finish(run));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
    // The losers get the same status as a bootstrap of a job that is already loaded.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 5), 3);
    waitForPid("com.example.race");
}

}  // namespace
