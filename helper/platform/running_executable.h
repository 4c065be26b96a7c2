#pragma once
// Which processes run a given program file, read from /proc: what the update's swap waits on
// before it replaces the application folder. A process is known by its id and start time, so a
// reused process id never passes for the one that was found.

#include <chrono>
#include <filesystem>
#include <sys/types.h>
#include <vector>

struct RunningProgram {
    pid_t pid = 0;
    std::chrono::system_clock::time_point startTime;
    bool operator==(const RunningProgram&) const = default;
};

// Every live process (not a zombie) whose executable is `executable`, links resolved. Processes
// whose executable cannot be read (another user's) are not counted.
std::vector<RunningProgram> processesRunningProgram(const std::filesystem::path& executable);

// Whether the process still runs: the same id with the same start time, not yet a zombie.
bool programStillRuns(const RunningProgram& program);
