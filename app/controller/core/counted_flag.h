#pragma once
// A published flag shared by several calls that may overlap: it turns true with the first and
// false only when the last of them has ended, as foreground work is counted, so the first call to
// finish never clears it while another still runs.

#include "controller/core/model_state.h"

class CountedFlag {
public:
    explicit CountedFlag(Published<bool>& flag) : flag_(flag) {}
    CountedFlag(const CountedFlag&) = delete;
    CountedFlag& operator=(const CountedFlag&) = delete;

    void begin() {
        ++running_;
        flag_.set(true);
    }
    void end() {
        if (running_ > 0) --running_;
        if (running_ == 0) flag_.set(false);
    }

private:
    Published<bool>& flag_;
    int running_ = 0;
};
