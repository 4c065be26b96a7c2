#pragma once
// Runs the helper so that it stops at its reply: its standard output is a pipe already full, so
// its first write there waits, after every bit of its work, until the test drains the pipe. What
// the process holds at that moment (its memory mappings: which libraries its work loaded) is read
// before it may end.

#include <string>

#include "frame/environment.h"

struct HeldReply {
    // /proc/<pid>/maps as the helper stood at its reply's first write.
    std::string mappings;
    // What it wrote to standard output, the filler ahead of it left out.
    std::string standardOutput;
    int exitStatus = -1;
};

// Throws std::runtime_error when the helper cannot be started or does not reach its reply within
// two minutes (a sanitized build walking a home).
HeldReply runHelperHeldAtReply(const Arguments& arguments, const Environment& environment);
