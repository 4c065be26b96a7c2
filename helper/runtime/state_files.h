#pragma once
// The four runtime state files and the only code that opens them: the active manifest, an
// unfinished generation switch, an unfinished change of an adopted server's launch agent, and the
// receipt of the drain lease held on the running server (kept in the server's own folder, beside
// the operation the server keeps, rather than with the application's data). Loads never fail
// (anything short of a whole record reads as none); saves are durable commits with mode 0600;
// clears never fail.

#include <optional>

#include "records/lifecycle_records.h"
#include "records/maintenance_lease.h"
#include "records/runtime_records.h"

class KivControlHelper;

std::optional<RuntimeManifest> loadManifest(const KivControlHelper& helper);
void saveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest);

std::optional<RuntimeTransaction> loadTransaction(const KivControlHelper& helper);
void saveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction);
void clearTransaction(const KivControlHelper& helper);

std::optional<InPlaceConfigurationTransaction> loadInPlaceConfigurationTransaction(const KivControlHelper& helper);
void saveInPlaceConfigurationTransaction(const KivControlHelper& helper,
                                         const InPlaceConfigurationTransaction& transaction);
void clearInPlaceConfigurationTransaction(const KivControlHelper& helper);

std::optional<MaintenanceLease> loadMaintenanceLease(const KivControlHelper& helper);
void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease);
void clearMaintenanceLease(const KivControlHelper& helper);

// A receipt an earlier release saved in the runtime folder moves into the server's folder, so that
// removing the application (its support folder) no longer takes the key of a stop the server keeps;
// one that a later save superseded is removed. Only under the operation lock, where no save runs
// meanwhile. Never throws: a move that cannot be written leaves the receipt where it was.
void moveReceiptIntoServersFolder(const KivControlHelper& helper);
