// The test-only crash switch: honoured only where the test home is, never on a user's machine.

#include "frame/test_crash_points.h"

#include <csignal>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"

void crashPointReached(const KivControlHelper& helper, std::string_view point) {
    const Environment& environment = helper.environment();
    const auto named = environmentValue(environment, "KIV_CONTROL_TEST_STOP_AT_PHASE");
    if (!named || *named != point || !honouredTestHome(environment)) return;
    // No clean-up of any kind: the point of the switch is to look exactly like a crash.
    ::kill(::getpid(), SIGKILL);
}
