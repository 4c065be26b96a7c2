#pragma once
// A run of the helper program whose local session search must see every file however loaded the
// machine is: the search's time budget set to a length the test chooses (the helper honours it only
// under a test home, so every user's search keeps the product's budget). A test of what a search
// shows takes a budget no load can spend; a test of the cut takes one its fixture always outlasts.

#include <string>

#include "frame/environment.h"

struct SearchBudget {
    int seconds;

    // `environment` with the budget set, for the helper program's run.
    Environment applied(Environment environment) const {
        environment["KIV_CONTROL_TEST_SEARCH_SECONDS"] = std::to_string(seconds);
        return environment;
    }
};
