// The test process itself killed in the middle of a row, as CTest kills a test at its time-out
// (SIGKILL: no destructor runs): whatever the row started for its home ends with it, the service
// manager's supervisors and jobs included, which leave the test's session on purpose, and what the
// server started detached in a session of its own; the disk mounted over the home is detached, and
// the home goes.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server_life_fixture.h"

namespace {

struct KilledRow {
    const char* name;
    // The row of this executable that is run in a test process of its own and killed.
    const char* filter;
    // Whether the row mounts a disk over its home: it is killed once the disk is mounted.
    bool mountsItsHome;
    // A file of the home's support folder that, once written, says the row is under way; the row
    // is killed then, else once a supervisor of the home runs.
    const char* writtenOnceUnderWay = nullptr;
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

bool supervisorOfHomeRuns(const fs::path& home) {
    const auto processes = processesOfHome(home);
    return std::any_of(processes.begin(), processes.end(),
                       [](const std::string& process) { return process.find(" __supervise ") != std::string::npos; });
}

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
    if (!nodeAndNpmAvailable()) GTEST_SKIP() << "node and npm are not on PATH; the rows need real npm";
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
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int spawned = spawnProgram(harness, self, {std::string("--gtest_filter=") + row.filter}, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "the row's test process could not be started";

    // The row's helper runs name its home. A row that ends by itself first, as one that skips where
    // it cannot mount, ends the watch.
    int status = 0;
    bool ended = false;
    const auto endedByItself = [&] { return ended || (ended = ::waitpid(harness, &status, WNOHANG) == harness); };
    fs::path home;
    const bool homeSeen = lifecycle::eventually(
        [&] {
            if (endedByItself()) return true;
            for (const pid_t child : childrenOf(harness)) {
                if (const std::string named = environmentValueOf(child, "KIV_CONTROL_TEST_HOME"); !named.empty()) {
                    home = named;
                    return true;
                }
            }
            return false;
        },
        60);
    const bool underWay = homeSeen && lifecycle::eventually(
                                          [&] {
                                              if (endedByItself()) return true;
                                              if (row.mountsItsHome && mountsWithin(home).empty()) return false;
                                              if (row.writtenOnceUnderWay) {
                                                  const KivControlHelper paths(Environment{{"KIV_CONTROL_TEST_HOME", home.string()}});
                                                  return !readFile(paths.paths().configDir() / row.writtenOnceUnderWay).empty();
                                              }
                                              return supervisorOfHomeRuns(home);
                                          },
                                          60);
    if (!endedByItself()) {
        ::kill(harness, SIGKILL);
        ::waitpid(harness, &status, 0);
    }
    const std::string printed = readFile(output);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && printed.find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "the row skipped:\n" << printed;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the row ended before it was killed:\n" << printed;
    ASSERT_TRUE(homeSeen) << "the row ran no helper";
    ASSERT_TRUE(underWay) << "the row never got under way in " << home;

    EXPECT_TRUE(lifecycle::eventually([&] { return processesOfHome(home).empty(); }))
        << "still running for " << home << ":\n" << ::testing::PrintToString(processesOfHome(home));
    EXPECT_TRUE(lifecycle::eventually([&] { return mountsWithin(home).empty(); }))
        << "still mounted: " << ::testing::PrintToString(mountsWithin(home));
    EXPECT_TRUE(lifecycle::eventually([&] { return !fs::exists(home); })) << home << " stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HarnessKilledMidRow,
    ::testing::Values(
        // Its server starts a process detached in a session of its own.
        KilledRow{"aServerWithADetachedChild",
                  "Rows/ServerLifeEvents.EndWithOneHealthyServerAndNothingHalfWritten/detachedChildThenStopStartAndUpdate",
                  false, "detached-children.txt"},
        // A tmpfs home mounted noexec, a small disk of the stand-ins mounted in it, and a listener of
        // another user.
        KilledRow{"aNoexecHomeBesideAnotherUser",
                  "Rows/ServerLifeOnANoexecHome.EndWithOneHealthyServerAndNothingHalfWritten/"
                  "updateOnANoexecHomeThatLosesThePortToAnotherUser",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
