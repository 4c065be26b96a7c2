#pragma once
// The process table, read in-process from /proc: a helper run is one short process, and starting
// ps for every ancestry step would cost more than the whole question is worth.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessStatus {
    pid_t parent = 0;
    // The kernel's short name of the program (at most 15 bytes), as ps -o comm shows it.
    std::string name;
    std::chrono::system_clock::time_point startTime;
};

// Nothing when the process does not exist (any more) or its entry cannot be read.
std::optional<ProcessStatus> processStatus(pid_t pid);
std::optional<pid_t> parentProcessID(pid_t pid);
// The argument vector, argv[0] first; empty for a kernel thread or a zombie.
std::optional<std::vector<std::string>> processArguments(pid_t pid);

// The running executable as the kernel knows it (links resolved), never argv[0], which the caller
// of the program chooses. Nothing when /proc cannot tell.
std::optional<std::filesystem::path> currentExecutablePath();

using ParentLookup = std::function<std::optional<pid_t>(pid_t)>;

// Ancestry steps followed before giving up: a deeper or looping chain is no descendant.
inline constexpr int kMaximumAncestrySteps = 12;

// Whether `process` is `ancestor` itself or lies below it within kMaximumAncestrySteps parents.
// The chain ends without a match at an unreadable parent, at process 1 or below, or at a loop.
bool isSelfOrDescendant(pid_t process, pid_t ancestor, const ParentLookup& parentOf = parentProcessID);
