// Ends what the tests of one test process left of their homes once that process has ended, however
// it ended: a test killed at its time-out (CTest's SIGKILL) runs no destructor, and the jobs of the
// service manager it started leave its session and process group on purpose, as daemons do.
//
// The test process starts this program at its first home (test_home.cpp), in a session of its own
// so that nothing sent to the test's group or terminal reaches it, and it leaves the test process's
// children at once, so that a test that waits for all of its children never waits for it. The test
// process writes each home's path to its standard input, a socket whose other end the test process
// alone holds (closed at every exec): the end of that input is the end of the test process. Then
// every process whose environment names one of the homes (HOME or KIV_CONTROL_TEST_HOME, which the
// helper, the service manager's supervisors and their jobs all inherit) or whose working folder
// lies in one is killed, until none is left, each through a handle taken before it is looked at, so
// that a number another process took over once the one looked at had ended is never signalled;
// every mount at or below a home is detached lazily (a file a killed process held must not keep
// it); and each home that still stands is removed, with what was laid beside it under its name (a
// small disk's image). The test process's own clean ends leave nothing for it to do.

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/process_identity.h"

namespace fs = std::filesystem;

namespace {

// Whether `path` is `home` or lies below it.
bool within(const std::string& path, const std::string& home) {
    return path == home || (path.size() > home.size() && path.starts_with(home) && path[home.size()] == '/');
}

bool withinAny(const std::string& path, const std::vector<std::string>& homes) {
    return std::any_of(homes.begin(), homes.end(), [&](const std::string& home) { return within(path, home); });
}

// Whether the process's environment or working folder names one of the homes. A process that
// cannot be read (another user's, or gone) is not one of the tests'.
bool livesInAHome(const fs::path& process, const std::vector<std::string>& homes) {
    std::ifstream environment(process / "environ", std::ios::binary);
    constexpr std::size_t kLargestEnvironment = std::size_t{1} << 20;
    std::string entry;
    for (std::size_t read = 0; read < kLargestEnvironment && std::getline(environment, entry, '\0');
         read += entry.size() + 1) {
        for (const std::string_view variable : {"HOME=", "KIV_CONTROL_TEST_HOME="}) {
            if (entry.starts_with(variable) && withinAny(entry.substr(variable.size()), homes)) return true;
        }
    }
    std::error_code error;
    const fs::path folder = fs::read_symlink(process / "cwd", error);
    return !error && withinAny(folder.string(), homes);
}

// Kills every process of the homes, again until a look finds none (a supervisor killed in the same
// look may have started its job once more), for a few seconds at most.
void killTheirProcesses(const std::vector<std::string>& homes) {
    const pid_t self = ::getpid();
    for (int look = 0; look < 100; ++look) {
        bool found = false;
        std::error_code error;
        for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
            const pid_t pid = std::stoi(name);
            if (pid == self) continue;
            // Judged and killed through a descriptor of the process: one that ends in between
            // leaves its identifier's next holder, another test's perhaps, untouched.
            const auto ofAHome = [&](pid_t) { return livesInAHome(entry->path(), homes); };
            found = signalJudgedProcess(pid, ofAHome, SIGKILL) || found;
        }
        if (!found) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A mount point as /proc/self/mountinfo writes it, its blanks and backslashes as octal escapes.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string> mountsWithin(const std::vector<std::string>& homes) {
    std::vector<std::string> mounts;
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column < 5 && fields >> field; ++column) {
        }
        const std::string point = unescaped(field);
        if (withinAny(point, homes)) mounts.push_back(point);
    }
    return mounts;
}

// Detaches every mount in the homes, the deepest first, again while any is left (mounts stacked on
// one folder), a few rounds at most.
void detachTheirMounts(const std::vector<std::string>& homes) {
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> mounts = mountsWithin(homes);
        if (mounts.empty()) return;
        std::sort(mounts.begin(), mounts.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        for (const std::string& point : mounts) ::umount2(point.c_str(), MNT_DETACH);
    }
}

void removeWhatStands(const std::vector<std::string>& homes) {
    for (const std::string& home : homes) {
        const fs::path path(home);
        std::error_code error;
        std::vector<fs::path> laidDown;
        for (fs::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name == path.filename().string() || name.starts_with(path.filename().string() + ".")) {
                laidDown.push_back(entry->path());
            }
        }
        for (const fs::path& each : laidDown) {
            fs::permissions(each, fs::perms::owner_all, fs::perm_options::add, error);
            fs::remove_all(each, error);
        }
    }
}

}  // namespace

int main() {
    // The first copy returns to the test process, which waits for it; the second one sweeps.
    if (const pid_t sweeper = ::fork(); sweeper != 0) return sweeper > 0 ? 0 : 1;
    std::vector<std::string> homes;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.starts_with("/tmp/")) homes.push_back(line);
    }
    if (homes.empty()) return 0;
    killTheirProcesses(homes);
    detachTheirMounts(homes);
    removeWhatStands(homes);
    return 0;
}
