// The route reads of "activity-signals". A route that fails only blanks its marks: the window
// keeps showing the others, so nothing after the health gate and the token fails the command.

#include "context/activity_signals_command.h"

#include <array>
#include <cstddef>

#include "context/activity_signals_projection.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "server_answers/authorized_server_call.h"
#include "status/learning_summary.h"

namespace {

// One window for all nine reads, so a hung server costs the status loop at most this much.
constexpr double kActivitySignalsWindowSeconds = 20;
constexpr double kActivitySignalRouteTimeout = 12;
constexpr std::size_t kContextStatusRoute = 4;

}  // namespace

std::optional<nlohmann::json> activitySignalAnswer(const std::optional<HTTPResponse>& response) {
    if (!response || response->status != 200) return std::nullopt;
    if (response->body && response->body->is_object()) return response->body;
    if (auto rows = response->bodyArray()) return nlohmann::json{{"items", std::move(*rows)}};
    return std::nullopt;
}

void emitActivitySignals(const KivControlHelper& helper) {
    const std::string token = speakerReviewToken(helper);
    const double deadline = helper.clock().uptime() + helper.windowSeconds(kActivitySignalsWindowSeconds);
    std::array<std::optional<nlohmann::json>, std::size(activitySignalRoutes)> answers;
    for (std::size_t index = 0; index < answers.size(); ++index) {
        HTTPRequestOptions options;
        options.token = token;
        options.timeout = helper.windowSeconds(kActivitySignalRouteTimeout);
        options.deadlineUptime = deadline;
        answers[index] = activitySignalAnswer(localServerRequest(helper, activitySignalRoutes[index], options));
        // The needs-you step may run the server scripts; its time comes out of the later reads' window.
        if (index == kContextStatusRoute) answers[index] = enrichLearningWithNeedsYou(helper, answers[index]);
    }
    helper.emit(true, "Activity signals",
                activitySignalsProjection(answers[0], answers[1], answers[2], answers[3], answers[4], answers[5],
                                          answers[6], answers[7], answers[8]));
}
