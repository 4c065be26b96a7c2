#pragma once
// The receipt is a key; the server's own answer is the fact. Of the receipts on this computer (one,
// or two when a copy lies beside it), the one whose operation the server holds is the key and the
// other goes; when an accepting managed server holds none of them, each names an operation that is
// over (released while the receipt's deletion was lost, or a receipt restored from a backup or
// left by an earlier release): it opens nothing and closes nothing, so every lifecycle path clears
// it and says so instead of stopping the server, waiting for an adoption that cannot come, or
// refusing. Only a server that has finished starting (it answers its health route healthy) is
// taken at its word, so that one still reading the operation it keeps across restarts never costs
// the receipt that opens it. The caller identifies the server before it asks: launchd's job owns
// the listener and, where the caller knows them, the version and generation are the expected ones.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "records/maintenance_lease.h"
#include "state/ownership.h"

class KivControlHelper;

// What an identified server's answer made of the receipts on this computer.
struct SettledReceipt {
    // The server held one of them, or ended them all; false leaves every receipt as it was.
    bool decided = false;
    // The receipt whose operation the server holds, now alone on this computer; nothing once the
    // server ended them all (they were cleared, and a progress line said so).
    std::optional<MaintenanceLease> key;
};

// The one rule for every path: the receipt whose operation `status` holds is kept alone; when none
// is held, the status speaks the lifecycle contract and says "accepting", and the server answers its
// health route healthy (asked within the helper clock's `deadlineUptime` when one is given), all are
// over and cleared. Never throws.
SettledReceipt settleReceipts(KivControlHelper& helper, const nlohmann::json& status,
                              std::optional<double> deadlineUptime = std::nullopt);

// Asks the server listening in `snapshot` (only when launchd's job owns it) with the first
// receipt's credential and, once it reports the active manifest's version and generation (where a
// manifest names them), settles as settleReceipts. Undecided when no such server answers.
SettledReceipt settleReceiptsWithServer(KivControlHelper& helper, const OwnershipSnapshot& snapshot);

// What the user reads when the server keeps its admissions closed for the operation `status` shows
// and no receipt on this computer holds it: waiting cannot open it, the receipt back can. Where no
// receipt of it was ever saved here (what the helper kept when it asked for it names it,
// `loadAskedOperation`), there is none to put back: the receipt is made from that and the lease the
// server names in the operation ("leaseId") and saved, so that trying again opens the server. A
// clause ("the server keeps …") for the caller's own start; nothing when the status shows no
// operation.
std::optional<std::string> unheldOperationClause(KivControlHelper& helper, const nlohmann::json& status);

// The lease the server names (its status's "lifecycle.operation.leaseId") for the operation that
// `asked` describes, where `status` shows it holds that operation; nothing otherwise.
std::optional<std::string> leaseNamedFor(const nlohmann::json& status, const MaintenanceLease& asked);

// The receipt of the operation the note of what was asked names (`loadAskedOperation`), made from the
// note and the lease the server names for it, where the server launchd's job runs holds that
// operation: all that a helper stopped between the commit and the save leaves. Not saved; nothing
// when there is no note or no such server answers.
std::optional<MaintenanceLease> receiptOfTheAskedOperation(const KivControlHelper& helper);

// Runs one locked command's step. Every locked command passes here, so that whichever one a user
// tries while the server keeps its admissions closed for an operation no receipt on this computer
// holds (the receipt deleted outright), its refusal ends with what opens the server: the receipt
// back. The server is asked only once the step has failed, and only when launchd's job serves; a
// ServerKeptClosedError (`lease/server_kept_closed_error.h`) has said it already and passes whole.
void runNamingALostReceipt(KivControlHelper& helper, const std::function<void()>& step);
