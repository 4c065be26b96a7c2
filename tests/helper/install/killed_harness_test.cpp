// The test process itself killed in the middle of a row, as CTest kills a test at its time-out
// (SIGKILL: no destructor runs): whatever the row started for its homes ends with it, the service
// manager's supervisors and jobs included, which leave the test's session on purpose, and what the
// server started detached in a session of its own; the disk mounted over the home is detached, and
// the homes go. The rows are of this executable's tests, of the service manager's own tests (which
// supervise their jobs as the subreaper of their descendants, gone with the test process) and of the
// application's (the application itself and its helper). A process of another home whose path
// merely begins with a killed home's runs on.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "server_life_fixture.h"
#include "support/build_tree.h"

namespace {

struct KilledRow {
    const char* name;
    // The test executable the row is of: this one unless it names another of the build tree's
    // programs, which is empty where the build leaves it out.
    const char* const* program;
    // The row of that executable that is run in a test process of its own and killed.
    const char* filter;
    // Whether the row mounts a disk over its home: it is killed once the disk is mounted.
    bool mountsItsHome;
    // A file of the home's support folder that, once written, says the row is under way; the row
    // is killed then, else once a process of one of its homes runs with this in its command line.
    const char* writtenOnceUnderWay = nullptr;
    const char* runningOnceUnderWay = " __supervise ";
};

void PrintTo(const KilledRow& row, std::ostream* out) { *out << row.name; }

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const std::string stat = readFile(entry->path() / "stat");
        const std::size_t name = stat.rfind(')');
        if (name == std::string::npos) continue;
        std::istringstream fields(stat.substr(name + 2));
        std::string state;
        pid_t parentOfIt = 0;
        if (fields >> state >> parentOfIt && parentOfIt == parent) children.push_back(std::atoi(entry->path().filename().c_str()));
    }
    return children;
}

bool within(const std::string& path, const fs::path& home) {
    return path == home.string() || path.starts_with(home.string() + "/");
}

// The value of `name` in the environment of `pid`; empty when it has none or cannot be read.
std::string environmentValueOf(pid_t pid, const std::string& name) {
    for (const std::string& entry : procStrings(fs::path("/proc") / std::to_string(pid) / "environ")) {
        if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
    }
    return "";
}

// The processes whose environment names the home, or that work inside it, by their command lines.
std::vector<std::string> processesOfHome(const fs::path& home) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const pid_t pid = std::atoi(entry->path().filename().c_str());
        if (pid <= 0) continue;
        std::error_code unreadable;
        const std::string folder = fs::read_symlink(entry->path() / "cwd", unreadable).string();
        if (!within(environmentValueOf(pid, "HOME"), home) && !within(environmentValueOf(pid, "KIV_CONTROL_TEST_HOME"), home) &&
            (unreadable || !within(folder, home))) {
            continue;
        }
        std::string commandLine;
        for (const std::string& argument : procStrings(entry->path() / "cmdline")) commandLine += argument + " ";
        found.push_back(std::to_string(pid) + ": " + commandLine);
    }
    return found;
}

bool runsInAHome(const std::set<fs::path>& homes, const std::string& commandLinePart) {
    return std::any_of(homes.begin(), homes.end(), [&](const fs::path& home) {
        const auto processes = processesOfHome(home);
        return std::any_of(processes.begin(), processes.end(), [&](const std::string& process) {
            return process.find(commandLinePart) != std::string::npos;
        });
    });
}

bool writtenInAHome(const std::set<fs::path>& homes, const char* supportFile) {
    return std::any_of(homes.begin(), homes.end(), [&](const fs::path& home) {
        const KivControlHelper paths(Environment{{"KIV_CONTROL_TEST_HOME", home.string()}});
        return !readFile(paths.paths().configDir() / supportFile).empty();
    });
}

// Adds the homes the children of `harness` run in (HOME, KIV_CONTROL_TEST_HOME), those under /tmp:
// the homes its tests made, not the one the harness was given.
void addHomesOfChildren(pid_t harness, std::set<fs::path>& homes) {
    for (const pid_t child : childrenOf(harness)) {
        for (const char* variable : {"HOME", "KIV_CONTROL_TEST_HOME"}) {
            const std::string named = environmentValueOf(child, variable);
            if (named.starts_with("/tmp/")) homes.insert(named);
        }
    }
}

// A process of a home that is not one of the row's though its path begins with one's, as another
// test process's home may: what ends the row's must leave it running. Its home need not stand; it
// works in `workingFolder`, a home of this test process, so that it ends with this one however
// this one ends.
class ProcessBeside {
public:
    ProcessBeside(const fs::path& home, const fs::path& workingFolder) {
        Environment environment = currentProcessEnvironment();
        environment["HOME"] = home.string() + "x";
        environment["KIV_CONTROL_TEST_HOME"] = home.string() + "x";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        spawnProgram(pid_, "/bin/sleep", {"30"}, environment, actions);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProcessBeside() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ProcessBeside(const ProcessBeside&) = delete;
    ProcessBeside& operator=(const ProcessBeside&) = delete;

    // Reads its end without reaping it, so that the kill at the end still names this process.
    bool runs() const {
        siginfo_t ended{};
        return pid_ > 0 && ::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid == 0;
    }

private:
    pid_t pid_ = 0;
};

std::vector<std::string> mountsWithin(const fs::path& home) {
    std::vector<std::string> mounts;
    std::istringstream table(readFile("/proc/self/mountinfo"));
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string point;
        for (int column = 0; column < 5; ++column) fields >> point;
        // Blanks in a mount point are written as octal escapes.
        for (std::size_t blank; (blank = point.find("\\040")) != std::string::npos;) point.replace(blank, 4, " ");
        if (within(point, home)) mounts.push_back(point);
    }
    return mounts;
}

class HarnessKilledMidRow : public ::testing::TestWithParam<KilledRow> {};

TEST_P(HarnessKilledMidRow, LeavesNoProcessNoMountAndNoHome) {
    const KilledRow& row = GetParam();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string program = row.program ? *row.program : self;
    if (program.empty()) GTEST_SKIP() << "this build leaves out the tests the row is of";
    if (!row.program && !nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; the rows need real npm";
    if (row.mountsItsHome && ::geteuid() != 0) GTEST_SKIP() << "only root mounts a disk over a home here";

    // The row alone, not this test's shard of the executable.
    Environment environment = currentProcessEnvironment();
    environment.erase("GTEST_TOTAL_SHARDS");
    environment.erase("GTEST_SHARD_INDEX");
    const TempHome outputFolder("kiv-killed-row-output");
    const fs::path output = outputFolder.path() / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t harness = 0;
    const int spawned =
        spawnProgram(harness, program, {std::string("--gtest_filter=") + row.filter}, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "the row's test process could not be started";

    // The programs the row starts name its homes. A row that ends by itself first, as one that skips
    // where it cannot mount, ends the watch.
    int status = 0;
    bool ended = false;
    const auto endedByItself = [&] { return ended || (ended = ::waitpid(harness, &status, WNOHANG) == harness); };
    std::set<fs::path> homes;
    const bool homeSeen = lifecycle::eventually(
        [&] {
            addHomesOfChildren(harness, homes);
            return endedByItself() || !homes.empty();
        },
        60);
    const auto mounted = [&] {
        return std::any_of(homes.begin(), homes.end(),
                           [](const fs::path& home) { return !mountsWithin(home).empty(); });
    };
    const bool underWay = homeSeen && lifecycle::eventually(
                                          [&] {
                                              if (endedByItself()) return true;
                                              addHomesOfChildren(harness, homes);
                                              if (row.mountsItsHome && !mounted()) return false;
                                              if (row.writtenOnceUnderWay) {
                                                  return writtenInAHome(homes, row.writtenOnceUnderWay);
                                              }
                                              return runsInAHome(homes, row.runningOnceUnderWay);
                                          },
                                          60);
    const std::optional<ProcessBeside> beside =
        homes.empty() ? std::nullopt : std::make_optional<ProcessBeside>(*homes.begin(), outputFolder.path());
    if (!endedByItself()) {
        ::kill(harness, SIGKILL);
        ::waitpid(harness, &status, 0);
    }
    const std::string printed = readFile(output);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && printed.find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "the row skipped:\n" << printed;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the row ended before it was killed:\n" << printed;
    ASSERT_TRUE(homeSeen) << "the row started nothing in a home of its own";
    ASSERT_TRUE(underWay) << "the row never got under way in " << ::testing::PrintToString(homes);

    for (const fs::path& home : homes) {
        EXPECT_TRUE(lifecycle::eventually([&] { return processesOfHome(home).empty(); }))
            << "still running for " << home << ":\n" << ::testing::PrintToString(processesOfHome(home));
        EXPECT_TRUE(lifecycle::eventually([&] { return mountsWithin(home).empty(); }))
            << "still mounted: " << ::testing::PrintToString(mountsWithin(home));
        EXPECT_TRUE(lifecycle::eventually([&] { return !fs::exists(home); })) << home << " stayed";
    }
    // Once the homes are gone their processes were swept, and the one beside them was looked at.
    if (beside && std::none_of(homes.begin(), homes.end(), [](const fs::path& home) { return fs::exists(home); })) {
        EXPECT_TRUE(beside->runs()) << "a process of a home beside " << *homes.begin() << " was ended with it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HarnessKilledMidRow,
    ::testing::Values(
        // Its server starts a process detached in a session of its own.
        KilledRow{"aServerWithADetachedChild", nullptr,
                  "Rows/ServerLifeEvents.EndWithOneHealthyServerAndNothingHalfWritten/detachedChildThenStopStartAndUpdate",
                  false, "detached-children.txt"},
        // A tmpfs home mounted noexec, a small disk of the stand-ins mounted in it, and a listener of
        // another user.
        KilledRow{"aNoexecHomeBesideAnotherUser", nullptr,
                  "Rows/ServerLifeOnANoexecHome.EndWithOneHealthyServerAndNothingHalfWritten/"
                  "updateOnANoexecHomeThatLosesThePortToAnotherUser",
                  true},
        // A job kept alive by its supervisor, the supervisor taken over by a later verb.
        KilledRow{"aServiceManagerTestsJob", &kiv_build::launchdTests,
                  "Verbs/LostSupervisorTest.TheNextVerbSupervisesTheRunningJobAgainWithoutASecondProcess/Print", false},
        // The application on a private X server with a home of its own, and its stand-in helper.
        KilledRow{"anApplicationTestsApplication", &kiv_build::appPlatformTests,
                  "SecondStart.ASecondStartForTheSameHomeHandsOverAndEnds", false, nullptr, "/bin/kiv-control "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
