// The test-only stop switch: honoured only where the test home is, never on a user's machine.

#include "test_stop_points.h"

#include <csignal>

#include <unistd.h>

#include "test_home_rule.h"

void stopPointReached(const EnvironmentMap& environment, std::string_view point) {
    const auto named = environment.find("KIV_LAUNCHD_TEST_STOP_AT");
    if (named == environment.end() || named->second != point || !honouredTestHome(environment)) return;
    // No clean-up of any kind: the point of the switch is to look exactly like a kill.
    ::kill(::getpid(), SIGKILL);
}
