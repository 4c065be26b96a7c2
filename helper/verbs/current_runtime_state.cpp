// Reads who runs the server and how it answers, then classifies it.

#include "verbs/current_runtime_state.h"

#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "records/launch_agent_property_list.h"
#include "http/loopback_http.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "verbs/runtime_state.h"

namespace {

constexpr int healthTimeoutSeconds = 12;

}  // namespace

OwnershipSnapshot stateSnapshot(const KivControlHelper& helper, const std::optional<CommandResult>& printed) {
    OwnershipSnapshot snapshot = ownershipSnapshot(helper, printed);
    // The property list is read only when the kind is unknown. One that still reads keeps the
    // unknown owner as found; only when both tests fail is the second snapshot taken.
    if (snapshot.launchAgentKind != LaunchAgentKind::unknown || launchAgentPropertyList(helper)) return snapshot;
    return ownershipSnapshotForRepair(helper);
}

RuntimeState currentRuntimeState(const KivControlHelper& helper) {
    const OwnershipSnapshot snapshot = stateSnapshot(helper, servicePrint(helper));
    const auto maintenance = maintenanceStatus(helper);
    HTTPRequestOptions options;
    options.timeout = healthTimeoutSeconds;
    const auto health = localServerRequest(helper, "/api/health", options);
    // The reply's status is not looked at here, so an error answer's body is passed on too. No
    // reply and a reply without a body both arrive as nullopt.
    return runtimeState(helper, snapshot, maintenance, health ? health->body : std::nullopt);
}
