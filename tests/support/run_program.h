#pragma once
// Runs a program to completion for a test and collects what it printed.

#include <optional>
#include <spawn.h>
#include <string>

#include "frame/environment.h"

struct ProgramRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
    // From start to exit, on the steady clock.
    double seconds = 0;
    // The processor time (user and system) the program and the children it waited for used: what
    // its work costs, which a busy machine stretches far less than it stretches `seconds`.
    double cpuSeconds = 0;
    // The program's peak resident size, sampled every few milliseconds while it ran.
    long peakResidentKilobytes = 0;
};

// posix_spawn of `executable` with these arguments, environment and file actions: its result.
int spawnProgram(pid_t& pid, const std::string& executable, const Arguments& arguments, const Environment& environment,
                 const posix_spawn_file_actions_t& actions);

// Standard input is `standardInput` when given (read from a file, so a program that stops reading
// early never blocks the test), else empty.
ProgramRun runProgram(const std::string& executable, const Arguments& arguments, const Environment& environment,
                      const std::optional<std::string>& standardInput = std::nullopt);

// The built kiv-control-helper with these arguments.
ProgramRun runHelper(const Arguments& arguments, const Environment& environment,
                     const std::optional<std::string>& standardInput = std::nullopt);
