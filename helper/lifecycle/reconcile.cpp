// Reconcile's decision, case by case in the order the state files are trusted: each case either
// replies, or throws and keeps the receipt for a person to look at.

#include "lifecycle/reconcile.h"

#include "frame/give_way.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/drain_wait.h"
#include "lease_calls/ended_receipt.h"
#include "in_place/in_place_configuration.h"
#include "launch/launch_agents.h"
#include "server_answers/maintenance_status.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "lifecycle/repair.h"
#include "launch/service_loading.h"
#include "state/state_files.h"
#include "verbs/runtime_state.h"

namespace {

constexpr const char* kReconciled = "Interrupted lifecycle change reconciled";
constexpr const char* kServesWithoutTheReceiptsOperation =
    "The server serves without the operation of the receipt on this computer; the receipt is cleared once the "
    "server answers healthy";

// The user stopped the server (by the receipt of the stop, or by the manifest): it stays stopped,
// and the receipt stays too, keeping admissions closed until a start presents it.
void keepStoppedByUser(const KivControlHelper& helper, RuntimeManifest manifest, const OwnershipSnapshot& snapshot) {
    manifest.desiredState = "stopped";
    saveManifest(helper, manifest);
    keepServerStopped(helper, snapshot);
    helper.replyWithStatus("Stopped state reconciled; Kiv remains disabled until Start");
}

// Nothing listens: the helper died before the successor came up. It is brought up now and must
// adopt the receipt's operation before the release.
void bringSuccessorUp(KivControlHelper& helper, const RuntimeManifest& manifest, const MaintenanceLease& receipt) {
    giveWayIfAsked(helper, kOperationStaysClosedForTheCommand);
    writeLaunchAgent(helper, manifest);
    startService(helper);
    proveAndReopen(helper, manifest, receipt);
    helper.replyWithStatus(kReconciled);
}

// A server holds the operation with its admissions closed. When it is still the very server the
// receipt names, the restart it was drained for never happened and is done now; otherwise a
// successor is already up and only has to adopt the operation.
void finishDrainedOperation(KivControlHelper& helper, const RuntimeManifest& manifest, const MaintenanceLease& receipt,
                            const nlohmann::json& status) {
    if (!maintenanceOperationMatches(status, receipt)) {
        throw HelperError("Running server has a different committed operation. Receipt preserved for manual recovery.");
    }
    const MaintenanceIdentity identity = maintenanceIdentity(status);
    if (identity.bootId == receipt.bootId && identity.generationId == receipt.generationId) {
        waitForRestartProof(helper, receipt);
        // Proved safe, the restart is the next step: a command asking now resumes it instead.
        giveWayIfAsked(helper, kOperationStaysClosedForTheCommand);
        restartService(helper, manifest);
    }
    proveAndReopen(helper, manifest, receipt);
    helper.replyWithStatus(kReconciled);
}

// The receipt of an operation committed on the server, judged against what runs now. A listening
// server is asked first: once it is identified as the managed runtime, its own answer settles the
// receipts (`lease/ended_receipt.h`), so a receipt it no longer holds (a release whose deletion
// was lost, a receipt restored from a backup or left by an earlier release) never stops or closes a
// server that serves, even when the receipt is a stop's, and of two the one it holds is the one
// judged. The server's health decides only when such a receipt goes: at once when it answers
// healthy, else at a later check, the server left serving meanwhile.
void reconcileReceipt(KivControlHelper& helper, MaintenanceLease receipt) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    const auto manifest = loadManifest(helper);
    if (!manifest) {
        throw HelperError(
            "A committed cross-boot operation exists without an active manifest. Receipt preserved; manual recovery "
            "is required.");
    }
    const bool listening = !snapshot.allListenerPIDs().empty();
    const auto status = listening ? maintenanceStatus(helper, receipt) : std::nullopt;
    const bool accepting = status && admissionsOpen(*status);
    // Exactly the managed runtime of the manifest: launchd's job owns the listener directly.
    if (status && launchdOwnsListeners(snapshot, true) && reportsTheManifestsServer(*status, *manifest)) {
        if (SettledReceipt settled = settleReceipts(helper, *status); settled.decided) {
            if (!settled.key) {
                // The release reached the server; only the receipt's deletion was lost.
                helper.replyWithStatus("Completed maintenance release reconciled");
                return;
            }
            receipt = std::move(*settled.key);
        } else if (accepting) {
            helper.replyWithStatus(kServesWithoutTheReceiptsOperation);
            return;
        }
    }
    const bool stoppedByUser = receipt.operationKind == "server_stop" || manifest->desiredState == "stopped";
    if (accepting) {
        if (!stoppedByUser) {
            throw HelperError("Server reports an open gate, but exact managed runtime proof failed. Receipt preserved.");
        }
    }
    if (stoppedByUser) {
        keepStoppedByUser(helper, *manifest, snapshot);
        return;
    }
    if (!listening) {
        bringSuccessorUp(helper, *manifest, receipt);
        return;
    }
    if (!hasLifecycleContract(status)) {
        throw HelperError("Persisted lifecycle receipt could not be matched to the running server.");
    }
    finishDrainedOperation(helper, *manifest, receipt, *status);
}

// A helper stopped between the server's commit and the save of its receipt (the app quit, the session
// ended) left only the note of what it asked: where the server holds that operation, its receipt is
// made again from the note and saved, and then settled as any receipt a stopped helper left.
void saveReceiptMadeFromTheNote(const KivControlHelper& helper, const MaintenanceLease& made) {
    saveMaintenanceLease(helper, made);
    clearAskedOperation(helper);
    helper.progress("The server holds a maintenance operation whose receipt was never saved on this computer; the "
                    "receipt was made again from what Kiv Control kept when it asked for it.");
}

}  // namespace

std::optional<InterruptedLifecycleWork> findInterruptedLifecycleWork(const KivControlHelper& helper) {
    using Kind = InterruptedLifecycleWork::Kind;
    const bool switchLeft = loadTransaction(helper).has_value();
    auto saved = loadMaintenanceLease(helper);
    auto made = saved ? std::nullopt : receiptOfTheAskedOperation(helper);
    if (switchLeft) return InterruptedLifecycleWork{Kind::generationSwitch, std::move(made)};
    if (saved) return InterruptedLifecycleWork{Kind::savedReceipt, std::move(saved)};
    if (made) return InterruptedLifecycleWork{Kind::receiptOfTheNote, std::move(made)};
    return std::nullopt;
}

void reconcile(KivControlHelper& helper) {
    if (inPlaceActive(helper)) {
        if (const auto settingsChange = loadInPlaceConfigurationTransaction(helper)) {
            helper.replyWithStatus(restoreInPlaceConfiguration(helper, *settingsChange));
            return;
        }
    }
    if (const auto work = findInterruptedLifecycleWork(helper)) {
        reconcile(helper, *work);
        return;
    }
    helper.replyWithStatus("No interrupted lifecycle change needs reconciliation");
}

void reconcile(KivControlHelper& helper, const InterruptedLifecycleWork& work) {
    using Kind = InterruptedLifecycleWork::Kind;
    if (work.kind != Kind::savedReceipt && work.receipt) saveReceiptMadeFromTheNote(helper, *work.receipt);
    if (work.kind == Kind::generationSwitch) {
        // Repair decides and replies on its own, under the lock this command already holds.
        repair(helper);
        return;
    }
    const MaintenanceLease& receipt = work.receipt.value();
    if (!operationReceiptIsUsable(receipt, helper.clock().now())) {
        clearMaintenanceLease(helper);
        helper.replyWithStatus("Expired lifecycle receipt cleared");
        return;
    }
    reconcileReceipt(helper, receipt);
}
