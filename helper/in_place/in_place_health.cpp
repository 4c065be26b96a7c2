// The health question and the health wait of in-place management.

#include "in_place/in_place_health.h"

#include "frame/give_way.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "server_answers/provider_health.h"

namespace {

constexpr int kWaitRequestTimeoutSeconds = 6;
constexpr double kWaitPauseSeconds = 0.5;

}  // namespace

std::optional<std::string> inPlaceHealthFailure(const KivControlHelper& helper, int requestTimeoutSeconds) {
    HTTPRequestOptions options;
    options.timeout = requestTimeoutSeconds;
    return managedHealthFailure(helper, localServerRequest(helper, "/api/health", options), std::nullopt);
}

bool waitForInPlaceHealth(const KivControlHelper& helper, double timeoutSeconds) {
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + timeoutSeconds;
    while (clock.uptime() < deadline) {
        // The minute's check stops here for a command that asks for its lock: a server still
        // starting is that command's to judge.
        giveWayIfAsked(helper);
        if (!inPlaceHealthFailure(helper, kWaitRequestTimeoutSeconds)) return true;
        clock.sleep(kWaitPauseSeconds);
    }
    return false;
}
