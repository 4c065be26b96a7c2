#pragma once
// Bulk text and secrets (a prompt, a task text) reach the helper on standard input, never on the
// command line, where process listings would show them. The input is read whole, but never more
// than a byte bound and never longer than a time bound, so a caller that keeps the pipe open or
// pours in endless bytes cannot hold a run or its memory.

#include <cstddef>
#include <string>

struct StandardInput {
    // What arrived, at most the byte bound.
    std::string bytes;
    // More than the bound arrived; the rest was left unread.
    bool tooLong = false;
    // The writer did not close the input within the time bound.
    bool timedOut = false;
};

// Reads descriptor 0 to its end. A closed or unreadable descriptor reads as empty input.
StandardInput readStandardInput(std::size_t maximumBytes, double timeoutSeconds);
