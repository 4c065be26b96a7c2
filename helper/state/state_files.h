#pragma once
// The four runtime state files and the only code that opens them: the active manifest, an
// unfinished generation switch, an unfinished change of an adopted server's launch agent, and the
// receipt of the drain lease held on the running server (kept in the server's own folder, beside
// the operation the server keeps, rather than with the application's data). Loads never fail
// (anything short of a whole record reads as none); saves are durable commits with mode 0600;
// clears never fail.

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "files/durable_write.h"
#include "records/lifecycle_records.h"
#include "records/maintenance_lease.h"
#include "records/runtime_records.h"

class KivControlHelper;

std::optional<RuntimeManifest> loadManifest(const KivControlHelper& helper);
void saveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest);

// Room taken ahead (`ReservedDurableFile`) for a state file that a step must write once it has done
// what cannot be undone: the receipt before the server is asked to commit an operation (a block of
// 4 KiB, which every receipt fits in), the transaction record before an update drains and the
// manifest before a stop (the size of the record to be written, a block at least). Throws as the
// reservation does: FullDiskError when the disk, its files or the user's quota are used up.
ReservedDurableFile reserveMaintenanceReceipt(const KivControlHelper& helper);
ReservedDurableFile reserveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction);
ReservedDurableFile reserveManifest(const KivControlHelper& helper, const RuntimeManifest& manifest);
// The saves into that room.
void saveManifest(const RuntimeManifest& manifest, ReservedDurableFile& room);
void saveTransaction(const RuntimeTransaction& transaction, ReservedDurableFile& room);
void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease, ReservedDurableFile& room);
// The same save as a step that owns what it touches (the files' paths, the receipt, the room), for a
// run that must not wait for it past a bound (`unrecorded/detached_step.h`): each call tries once,
// true once saved, and keeps the error of a try that failed. Copies share the room, which stays
// with the save for its next try; one try at a time.
class ReceiptSave {
public:
    ReceiptSave(const KivControlHelper& helper, MaintenanceLease lease, ReservedDurableFile room);
    bool operator()() const;
    // The error of the last try that failed; nothing before one has.
    std::exception_ptr lastFailure() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

std::optional<RuntimeTransaction> loadTransaction(const KivControlHelper& helper);
void saveTransaction(const KivControlHelper& helper, const RuntimeTransaction& transaction);
void clearTransaction(const KivControlHelper& helper);

std::optional<InPlaceConfigurationTransaction> loadInPlaceConfigurationTransaction(const KivControlHelper& helper);
void saveInPlaceConfigurationTransaction(const KivControlHelper& helper,
                                         const InPlaceConfigurationTransaction& transaction);
void clearInPlaceConfigurationTransaction(const KivControlHelper& helper);

// Every whole receipt on this computer, the one in the server's folder first: two when an earlier
// release's receipt, or a copy restored from a backup, lies in the runtime folder beside it. File
// times never choose between them; the server's answer does (`lease/ended_receipt.h`).
std::vector<MaintenanceLease> loadMaintenanceReceipts(const KivControlHelper& helper);
// The first of those: the receipt a caller presents before the server has answered.
std::optional<MaintenanceLease> loadMaintenanceLease(const KivControlHelper& helper);
// Saves into the server's folder and removes any receipt in the runtime folder: only for the
// receipt of an operation the server holds. A damaged file in its place is set aside first, renamed
// with damagedReceiptSuffix beside it, so that no damaged file ever holds a whole receipt back.
void saveMaintenanceLease(const KivControlHelper& helper, const MaintenanceLease& lease);
// Once the server answered that it holds `receipt`'s operation: that receipt alone stays, in the
// server's folder. Never throws: a save that cannot be written leaves both where they were.
void keepOnlyReceipt(const KivControlHelper& helper, const MaintenanceLease& receipt);
void clearMaintenanceLease(const KivControlHelper& helper);

// What the helper keeps of an operation from just before it asks the server to commit it until its
// receipt is saved: the receipt's every field but the lease identifier, which only the server's
// answer gives ("maintenance-lease.asked.json" beside the receipt, mode 0600, as it holds the
// credential too). An operation committed whose receipt never reached the disk (its save refused,
// the server's answer lost, the helper stopped first) is then known for what it is, and its receipt
// can be made once the server names the lease. Saves throw as durable commits do; clears never.
std::optional<MaintenanceLease> loadAskedOperation(const KivControlHelper& helper);
void saveAskedOperation(const KivControlHelper& helper, const MaintenanceLease& asked);
void clearAskedOperation(const KivControlHelper& helper);

inline constexpr const char* damagedReceiptSuffix = ".damaged";

// A receipt an earlier release saved in the runtime folder moves into the server's folder when that
// holds none (a damaged file there is set aside), so that removing the application (its support folder) no longer takes the key of a
// stop the server keeps; beside another receipt it stays until the server answers. Every locked run
// does it first, where no save runs meanwhile. Never throws: a move that cannot be written leaves
// the receipt where it was.
void moveReceiptIntoServersFolder(const KivControlHelper& helper);
