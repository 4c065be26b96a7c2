#pragma once
// The running application as the update's swap sees it: a copy of a sleeping program started from
// the installed folder's kiv-control, so that /proc names that file as its executable; and waits
// for what the detached swap leaves behind.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/test_files.h"

// Runs until quit() or the end of the test.
class RunningStandInApp {
public:
    explicit RunningStandInApp(const std::filesystem::path& live) {
        const std::filesystem::path program = live / "kiv-control";
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        std::string path = program.string(), seconds = "300";
        char* argv[] = {path.data(), seconds.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~RunningStandInApp() { quit(); }
    RunningStandInApp(const RunningStandInApp&) = delete;
    RunningStandInApp& operator=(const RunningStandInApp&) = delete;

    void quit() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The detached swap is no child of the test; it is gone once /proc has no live entry for it.
inline void waitForDetachedSwapToEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

inline bool updateFileAppearsWithin(const std::filesystem::path& file, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The CFBundleVersion an application folder's Info.plist names; "" when it names none.
inline std::string installedBuildOf(const std::filesystem::path& app) {
    const std::string plist = readFile(app / "Info.plist");
    const size_t key = plist.find("CFBundleVersion");
    if (key == std::string::npos) return "";
    const size_t start = plist.find("<string>", key) + 8;
    return plist.substr(start, plist.find("</string>", start) - start);
}
