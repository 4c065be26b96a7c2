// Ending an operation whose receipt was never saved: released at once, or through a successor.

#include "runtime/unrecorded_operation.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "records/maintenance_lease.h"
#include "runtime/drain_wait.h"
#include "runtime/maintenance_lease_client.h"
#include "runtime/maintenance_status.h"

namespace {

constexpr double kRestartProofTimeoutSeconds = 90;
constexpr double kSuccessorTimeoutSeconds = 60;
// With a 60 second limit this allows at most about 240 polls, fewer by the time each request
// takes.
constexpr double kSuccessorPollSeconds = 0.25;

// The status of a new boot that carries `lease`'s operation, once one answers.
std::optional<nlohmann::json> successorCarrying(KivControlHelper& helper, const MaintenanceLease& lease) {
    const double deadline = helper.clock().uptime() + kSuccessorTimeoutSeconds;
    while (helper.clock().uptime() < deadline) {
        const auto status = maintenanceStatus(helper, lease);
        // The old boot may still answer while the restart is under way, and it carries the same
        // operation, so only a different bootId proves a successor. A status without one falls
        // back to the lease's own id and counts as the old boot.
        if (status && hasLifecycleContract(*status) && maintenanceOperationMatches(*status, lease) &&
            status->value("bootId", lease.bootId) != lease.bootId) {
            return status;
        }
        helper.clock().sleep(kSuccessorPollSeconds);
    }
    return std::nullopt;
}

}  // namespace

bool endUnrecordedOperation(KivControlHelper& helper, const MaintenanceLease& lease) {
    if (lease.scope != "cross_boot") return releaseMaintenanceLease(helper, lease);
    const auto& authorized = lease.authorizedSuccessorGenerations;
    // Checked before anything is disturbed: the restart brings back this same generation, and one
    // that is not authorized could not adopt the operation.
    if (std::find(authorized.begin(), authorized.end(), lease.generationId) == authorized.end()) return false;
    try {
        // Must come before the kickstart: an exception here goes straight to the catch, and the
        // server is not restarted.
        const MaintenanceLease drained = waitForRestartProof(helper, lease, kRestartProofTimeoutSeconds);
        helper.progress("The receipt of the operation could not be saved; restarting the server to reopen it…");
        kickstartService(helper, serviceTarget(helper), true, "launchd restart failed: ");
        const auto successor = successorCarrying(helper, drained);
        // Without a successor nothing is adopted. Otherwise the release uses the receipt refreshed
        // by the adoption, not the drained one.
        return successor && releaseMaintenanceLease(helper, adoptMaintenanceOperation(helper, drained, *successor));
    } catch (const std::exception&) {
        return false;
    }
}
