// Judging a receipt by the server's answer, and clearing one the server has ended.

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

}  // namespace

bool receiptIsOver(const nlohmann::json& status, const MaintenanceLease& receipt) {
    return hasLifecycleContract(status) &&
           stringMember(objectMember(&status, "lifecycle"), "state") == "accepting" &&
           !maintenanceOperationMatches(status, receipt);
}

bool clearReceiptIfOver(KivControlHelper& helper, const nlohmann::json& status, const MaintenanceLease& receipt,
                        std::optional<double> deadlineUptime) {
    if (!receiptIsOver(status, receipt) || !answersHealthy(helper, deadlineUptime)) return false;
    clearMaintenanceLease(helper);
    helper.progress("The server no longer holds the maintenance operation of the receipt on this computer; the "
                    "receipt was cleared.");
    return true;
}

bool clearReceiptTheServerEnded(KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                                const MaintenanceLease& receipt) {
    if (snapshot.allListenerPIDs().empty() || !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        return false;
    }
    const auto status = maintenanceStatus(helper, receipt);
    return status && clearReceiptIfOver(helper, *status, receipt);
}
