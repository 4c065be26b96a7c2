#pragma once
// The receipt is a key; the server's own answer is the fact. A receipt whose operation an accepting
// managed server does not hold names an operation that is over (released while the receipt's
// deletion was lost, or a receipt restored from a backup or left by an earlier release): it opens
// nothing and closes nothing, so every lifecycle path clears it and says so instead of stopping the
// server, waiting for an adoption that cannot come, or refusing. Only a server that has finished
// starting (it answers its health route healthy) is taken at its word, so that one still reading
// the operation it keeps across restarts never costs the receipt that opens it.

#include <optional>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"
#include "runtime/ownership.h"

class KivControlHelper;

// True when the maintenance status speaks the lifecycle contract, says "accepting", and commits no
// operation the receipt describes. Never throws.
bool receiptIsOver(const nlohmann::json& status, const MaintenanceLease& receipt);

// receiptIsOver, and the server answers its health route healthy (asked within the helper clock's
// `deadlineUptime` when one is given); then the receipt is cleared, a progress line says so, and
// the answer is true. False otherwise, the receipt left as it is. The caller has checked that
// launchd's job owns the listener.
bool clearReceiptIfOver(KivControlHelper& helper, const nlohmann::json& status, const MaintenanceLease& receipt,
                        std::optional<double> deadlineUptime = std::nullopt);

// Asks the server listening in `snapshot` (only when launchd's job owns it) with the receipt's
// credential, then as clearReceiptIfOver.
bool clearReceiptTheServerEnded(KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                                const MaintenanceLease& receipt);
