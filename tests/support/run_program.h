#pragma once
// Runs a program to completion for a test and collects what it printed.

#include <string>

#include "frame/environment.h"

struct ProgramRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
    // From start to exit, on the steady clock.
    double seconds = 0;
    // The program's peak resident size, sampled every few milliseconds while it ran.
    long peakResidentKilobytes = 0;
};

// `standardInput` names the file the program reads as its standard input.
ProgramRun runProgram(const std::string& executable, const Arguments& arguments, const Environment& environment,
                      const std::string& standardInput = "/dev/null");

// The built kiv-control-helper with these arguments.
ProgramRun runHelper(const Arguments& arguments, const Environment& environment,
                     const std::string& standardInput = "/dev/null");
