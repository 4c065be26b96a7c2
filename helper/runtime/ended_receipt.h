#pragma once
// The receipt is a key; the server's own answer is the fact. A receipt whose operation an accepting
// managed server does not hold names an operation that is over (released while the receipt's
// deletion was lost, or a receipt restored from a backup or left by an earlier release): it opens
// nothing and closes nothing, so every lifecycle path clears it and says so instead of stopping the
// server, waiting for an adoption that cannot come, or refusing.

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"
#include "runtime/ownership.h"

class KivControlHelper;

// True when the maintenance status speaks the lifecycle contract, says "accepting", and commits no
// operation the receipt describes. Never throws.
bool receiptIsOver(const nlohmann::json& status, const MaintenanceLease& receipt);

// Clears the receipt and says so in a progress line.
void clearEndedReceipt(KivControlHelper& helper);

// Asks the server listening in `snapshot` (only when launchd's job owns it) with the receipt's
// credential; when it says the receipt is over, clears it and answers true. False otherwise,
// the receipt left as it is.
bool clearReceiptTheServerEnded(KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                                const MaintenanceLease& receipt);
