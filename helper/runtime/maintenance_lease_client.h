#pragma once
// The helper's side of the drain lease: commit a credentialed maintenance operation on the running
// server before a lifecycle change touches its process, have the successor adopt it, and release it
// so that admissions open again. The receipt on disk lets a later helper finish what this one began.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"
#include "runtime/ownership.h"

class KivControlHelper;

// The receipt of the operation that now holds the server: absent when nothing runs and no receipt
// exists. Commits a new operation (and waits for the restart proof) or resumes the one on disk.
std::optional<MaintenanceLease> acquireMaintenanceLeaseIfNeeded(
    KivControlHelper& helper, const std::optional<OwnershipSnapshot>& snapshot,
    const std::string& operationKind = "server_restart",
    const std::vector<std::string>& successorGenerations = {});

// 32 random bytes as unpadded base64url (43 characters).
std::string randomMaintenanceNonce();

// Has the successor described by `status` adopt the operation; the refreshed receipt, not saved.
// Throws when the successor's generation is not authorized or the server does not confirm.
MaintenanceLease requestAdoption(KivControlHelper& helper, const MaintenanceLease& lease, const nlohmann::json& status);

// requestAdoption, and the refreshed receipt saved (on a
// full disk it is answered unsaved: the successor holds the operation, and its release needs no room).
MaintenanceLease adoptMaintenanceOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                           const nlohmann::json& status);

// True when there was nothing to release or the server confirmed the release (the receipt is then
// deleted); false otherwise, the receipt kept. Never throws.
bool releaseMaintenanceLease(KivControlHelper& helper, const std::optional<MaintenanceLease>& lease);
