#pragma once
// The helper's side of the drain lease: commit a credentialed maintenance operation on the running
// server before a lifecycle change touches its process, and have the successor adopt it (its
// release, which opens admissions again, is `lease/credentialed_calls.h`). The receipt on disk lets
// a later helper finish what this one began.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"
#include "state/ownership.h"

class KivControlHelper;

// The receipt of the operation that now holds the server: absent when nothing runs and no receipt
// exists. Commits a new operation (and waits for the restart proof) or resumes the one on disk.
std::optional<MaintenanceLease> acquireMaintenanceLeaseIfNeeded(
    KivControlHelper& helper, const std::optional<OwnershipSnapshot>& snapshot,
    const std::string& operationKind = "server_restart",
    const std::vector<std::string>& successorGenerations = {});

// requestAdoption (`lease/credentialed_calls.h`), and the refreshed receipt saved (on a full disk it
// is answered unsaved: the successor holds the operation, and its release needs no room).
MaintenanceLease adoptMaintenanceOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                           const nlohmann::json& status);
