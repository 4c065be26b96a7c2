// The test-only stop and pause switches: honoured only where the test home is, never on a user's machine.

#include "frame/test_stop_points.h"

#include <csignal>

#include <unistd.h>

#include "kiv_common/test_home_rule.h"

namespace {

bool pointNamed(const EnvironmentMap& environment, const char* variable, std::string_view point) {
    const auto named = environment.find(variable);
    return named != environment.end() && named->second == point && honouredTestHome(environment);
}

}  // namespace

void stopPointReached(const EnvironmentMap& environment, std::string_view point) {
    // No clean-up of any kind: the point of the switch is to look exactly like a kill.
    if (pointNamed(environment, "KIV_LAUNCHD_TEST_STOP_AT", point)) ::kill(::getpid(), SIGKILL);
}

void pausePointReached(const EnvironmentMap& environment, std::string_view point) {
    if (pointNamed(environment, "KIV_LAUNCHD_TEST_PAUSE_AT", point)) ::kill(::getpid(), SIGSTOP);
}
