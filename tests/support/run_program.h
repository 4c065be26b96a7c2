#pragma once
// Runs a program to completion for a test and collects what it printed.

#include <string>

#include "frame/environment.h"

struct ProgramRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

ProgramRun runProgram(const std::string& executable, const Arguments& arguments, const Environment& environment);

// The built kiv-control-helper with these arguments.
ProgramRun runHelper(const Arguments& arguments, const Environment& environment);
