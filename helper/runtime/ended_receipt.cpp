// Judging a receipt by the server's answer, and clearing one the server has ended.

#include "runtime/ended_receipt.h"

#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "runtime/maintenance_status.h"
#include "runtime/state_files.h"

bool receiptIsOver(const nlohmann::json& status, const MaintenanceLease& receipt) {
    return hasLifecycleContract(status) &&
           stringMember(objectMember(&status, "lifecycle"), "state") == "accepting" &&
           !maintenanceOperationMatches(status, receipt);
}

void clearEndedReceipt(KivControlHelper& helper) {
    clearMaintenanceLease(helper);
    helper.progress("The server no longer holds the maintenance operation of the receipt on this computer; the "
                    "receipt was cleared.");
}

bool clearReceiptTheServerEnded(KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                                const MaintenanceLease& receipt) {
    if (snapshot.allListenerPIDs().empty() || !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        return false;
    }
    const auto status = maintenanceStatus(helper, receipt);
    if (!status || !receiptIsOver(*status, receipt)) return false;
    clearEndedReceipt(helper);
    return true;
}
