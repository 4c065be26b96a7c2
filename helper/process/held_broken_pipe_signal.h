#pragma once
// A program that exits without reading its input must not end the helper with SIGPIPE: while an
// object of this type lives, the signal is held back from the calling thread and a write to a
// pipe without a reader reports EPIPE instead.

#include <csignal>

class HeldBrokenPipeSignal {
public:
    HeldBrokenPipeSignal();
    // Discards a SIGPIPE raised by the thread's own writes, then restores the previous mask.
    ~HeldBrokenPipeSignal();
    HeldBrokenPipeSignal(const HeldBrokenPipeSignal&) = delete;
    HeldBrokenPipeSignal& operator=(const HeldBrokenPipeSignal&) = delete;

private:
    sigset_t previous_;
};
