// Loading the merge engine's status and changing its mode.
#include "controller/meetings/meeting_engine_state.h"

MeetingEngineState::MeetingEngineState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), services_(services) {}

// A refusal arrives inside a reply that succeeded, so the route state is tested apart from the
// call's own failure. `done` runs after each of the three outcomes, which setEngineMode relies on
// to end its busy period.
void MeetingEngineState::loadMeetingEngineStatus(std::function<void()> done, HelperTask task) {
    const HelperRequest request{{QStringLiteral("meeting-engine-status")}, 90.0};
    calls_.add(task.run(services_.helper, request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (!result.succeeded()) {
            meetingEngineError.set(result.error().errorDescription());
        } else if (const HelperResponse& reply = result.response();
                   merge_route_state::ofDetails(reply.details) == MergeRouteState::refused) {
            meetingEngineError.set(reply.message);
        } else {
            meetingEngineStatus.set(MeetingEngineStatus(reply.details));
            meetingEngineError.set(std::nullopt);
        }
        if (done) done();
    }));
}

void MeetingEngineState::armEngineMode(MeetingEngineMode mode) {
    const std::optional<MeetingEngineMode>& current = meetingEngineStatus->mode;
    // A rejected mode returns without touching the pending one, so a mode armed earlier stays
    // armed.
    if (!current || *current == mode || mode == MeetingEngineMode::imports) return;
    pendingEngineMode.set(mode);
}

void MeetingEngineState::cancelEngineMode() { pendingEngineMode.set(std::nullopt); }

void MeetingEngineState::setEngineMode(MeetingEngineMode mode, std::function<void()> done) {
    // Begun before the request and ended only in the reload's callback, so the busy state spans
    // both helper calls.
    engineBusy_.begin();
    const HelperRequest request{
        {QStringLiteral("meeting-engine-mode"), QStringLiteral("--mode"), meeting_engine_mode::rawValue(mode)},
        45.0};
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (!result.succeeded()) {
            meetingEngineError.set(result.error().errorDescription());
        } else {
            const MergeRouteState route = merge_route_state::ofDetails(result.response().details);
            // An absent route counts as an error here, since the change was not carried out,
            // whereas the status load takes such a reply as a status.
            if (route == MergeRouteState::refused || route == MergeRouteState::routeAbsent)
                meetingEngineError.set(result.response().message);
            else
                meetingEngineError.set(std::nullopt);
        }
        // The reload is started from the reply, not beside the request, so it asks for the status
        // after the change has been answered.
        loadMeetingEngineStatus([this, done] {
            engineBusy_.end();
            if (done) done();
        });
    }));
}
