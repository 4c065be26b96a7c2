#pragma once
// Small /bin/sh programs written into a test's home folder, so each test states exactly what its
// child does; and a look at whether a process has ended.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>


// Writes `body` as an executable shell script named `name` into `folder`; returns its path.
inline std::string writeShellProgram(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& body) {
    std::filesystem::path program = folder / name;
    std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program.string();
}

// The process id a stand-in wrote into `file`; 0 when it wrote none.
inline pid_t readRecordedPid(const std::filesystem::path& file) {
    pid_t pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

// True once `pid` no longer names a live process (a zombie left of it counts as gone), waiting
// at most `seconds` for a process that is in the middle of dying.
inline bool processGoneWithin(pid_t pid, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) return true;
        auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X')) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

