// Judging the receipts on this computer by the server's answer: keeping the one it holds, clearing
// those it has ended.

#include "runtime/ended_receipt.h"

#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "runtime/maintenance_status.h"
#include "runtime/provider_health.h"
#include "runtime/state_files.h"

namespace {

constexpr int kHealthTimeoutSeconds = 12;

bool answersHealthy(const KivControlHelper& helper, std::optional<double> deadlineUptime) {
    HTTPRequestOptions options;
    options.timeout = kHealthTimeoutSeconds;
    options.deadlineUptime = deadlineUptime;
    return !managedHealthFailure(helper, localServerRequest(helper, "/api/health", options), std::nullopt);
}

// The server the active manifest names, by the version and generation it reports; without a manifest
// (a server adopted in place) launchd's ownership alone identifies it.
bool answersAsTheActiveServer(const KivControlHelper& helper, const nlohmann::json& status) {
    const auto manifest = loadManifest(helper);
    return !manifest || reportsTheManifestsServer(status, *manifest);
}

// Admissions open under the lifecycle contract: a server that says so holds no operation for good.
bool admissionsOpen(const nlohmann::json& status) {
    return hasLifecycleContract(status) && stringMember(objectMember(&status, "lifecycle"), "state") == "accepting";
}

}  // namespace

SettledReceipt settleReceipts(KivControlHelper& helper, const nlohmann::json& status,
                              std::optional<double> deadlineUptime) {
    const auto receipts = loadMaintenanceReceipts(helper);
    if (receipts.empty()) return {};
    for (const MaintenanceLease& receipt : receipts) {
        if (hasLifecycleContract(status) && maintenanceOperationMatches(status, receipt)) {
            keepOnlyReceipt(helper, receipt);
            return {true, receipt};
        }
    }
    if (!admissionsOpen(status) || !answersHealthy(helper, deadlineUptime)) return {};
    clearMaintenanceLease(helper);
    helper.progress("The server no longer holds the maintenance operation of the receipt on this computer; the "
                    "receipt was cleared.");
    return {true, std::nullopt};
}

SettledReceipt settleReceiptsWithServer(KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    if (snapshot.allListenerPIDs().empty() || !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        return {};
    }
    const auto status = maintenanceStatus(helper, loadMaintenanceLease(helper));
    if (!status || !answersAsTheActiveServer(helper, *status)) return {};
    return settleReceipts(helper, *status);
}

std::optional<std::string> unheldOperationClause(const nlohmann::json& status) {
    const nlohmann::json* operation = objectMember(objectMember(&status, "lifecycle"), "operation");
    if (!operation) return std::nullopt;
    const bool stop = stringMember(operation, "operationKind") == "server_stop";
    return std::string("the server keeps its admissions closed for ") +
           (stop ? "a Stop made earlier" : "an update or restart made earlier") +
           ", and this computer no longer holds the receipt that reopens them. Put maintenance-lease.json back "
           "into ~/.kiv-glasses from the Trash or from a backup of your home folder, then try again.";
}
