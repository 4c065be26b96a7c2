// The test-only crash switch: honoured only where the test home is, never on a user's machine.

#include "state/test_crash_points.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "frame/test_home.h"
#include "launch/launchd_control.h"

namespace {

bool recoveryRunUnderWay(const KivControlHelper& helper) {
    try {
        return readService(launchctl(helper, {"print", recoveryServiceTarget(helper)})).pid.has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// An install loads the recovery job, which runs at once, finds the operation lock held and ends.
// Were the helper killed while that run is still starting up, the run would take the lock and
// settle the crash itself, and a test could not know whether the recovery job or the reconcile it
// runs meets what the crash left. The switch therefore fires once that run is over (waiting ten
// seconds at most); the job's next run is a minute away.
void waitForRecoveryRunToEnd(const KivControlHelper& helper) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recoveryRunUnderWay(helper) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

void crashPointReached(const KivControlHelper& helper, std::string_view point) {
    const Environment& environment = helper.environment();
    const auto named = environmentValue(environment, "KIV_CONTROL_TEST_STOP_AT_PHASE");
    if (!named || *named != point || !honouredTestHome(environment)) return;
    waitForRecoveryRunToEnd(helper);
    // No clean-up of any kind: the point of the switch is to look exactly like a crash.
    ::kill(::getpid(), SIGKILL);
}

void pausePointReached(const KivControlHelper& helper, std::string_view point) {
    const Environment& environment = helper.environment();
    const auto named = environmentValue(environment, "KIV_CONTROL_TEST_PAUSE_AT");
    if (named && *named == point && honouredTestHome(environment)) ::kill(::getpid(), SIGSTOP);
}
