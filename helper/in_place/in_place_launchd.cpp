// Strict bootout and bootstrap of the adopted server's launch agent.

#include "in_place/in_place_launchd.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "in_place/in_place_record.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"

namespace {

constexpr double kUnloadPollSeconds = 0.1;
constexpr double kUnloadTimeoutSeconds = 5;

// launchd may report a booted-out job for a moment longer; whether it let go in time.
bool waitUntilUnloaded(const KivControlHelper& helper) {
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + kUnloadTimeoutSeconds;
    while (serviceLoaded(helper)) {
        if (clock.uptime() >= deadline) return false;
        clock.sleep(kUnloadPollSeconds);
    }
    return true;
}

}  // namespace

void strictBootoutInPlace(const KivControlHelper& helper) {
    if (!serviceLoaded(helper)) return;
    bootoutService(helper, serviceTarget(helper), "launchd could not unload the adopted server: ");
    if (!waitUntilUnloaded(helper)) throw HelperError("launchd still reports the adopted server as loaded.");
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
}

void strictBootstrapInPlace(const KivControlHelper& helper) {
    bootstrapService(helper, canonicalInPlacePlist(helper), "launchd could not load the adopted server: ");
}
