#pragma once
// A run of the helper program that watches one of the helper's fixed waiting windows run out
// takes a share of that window: the helper honours the share only under a test home, so the
// product's windows stay whole for every user. A test that times the run checks the window it
// gave, and a fake server's delay that must outlast a window's part is scaled with it.

#include <string>

#include "frame/environment.h"

struct ShortWindows {
    int percent;

    // `environment` with the share set, for the helper program's run.
    Environment applied(Environment environment) const {
        environment["KIV_CONTROL_TEST_WINDOW_PERCENT"] = std::to_string(percent);
        return environment;
    }
    // What `seconds` of the product's figures last in that run.
    double seconds(double seconds) const { return seconds * percent / 100; }
    int milliseconds(double seconds) const { return static_cast<int>(this->seconds(seconds) * 1000); }
};
