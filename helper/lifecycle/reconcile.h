#pragma once
// "reconcile": finish or undo whatever an interrupted lifecycle change left on disk, so that the
// server, its launch agent and the drain receipt agree with the active manifest again. Stateless:
// every run decides afresh from the state files, in a fixed order (an adopted server's settings
// change, a generation switch, then the drain receipt), and the first that applies decides.

#include <optional>

#include "records/maintenance_lease.h"

class KivControlHelper;

// What reconcile has to settle outside in-place management, the first that applies in the order
// the state files are trusted: a generation switch record, a drain receipt on disk, or an
// operation the server holds whose receipt was never saved, its receipt made again from the note of
// what was asked (`receiptOfTheAskedOperation`) and not saved yet. A switch record left beside such
// a note (an update whose helper was stopped right after the commit) has that receipt too, so that
// Repair settles the switch with the key of the operation rather than asking the server for one anew.
struct InterruptedLifecycleWork {
    enum class Kind { generationSwitch, savedReceipt, receiptOfTheNote };
    Kind kind;
    // The receipt to settle; for a generation switch, which Repair settles, only one made from the
    // note, which is saved first.
    std::optional<MaintenanceLease> receipt;
};

// Reads the state files, and asks the server only where a note is left: nothing when no work
// is left.
std::optional<InterruptedLifecycleWork> findInterruptedLifecycleWork(const KivControlHelper& helper);

// Emits one reply: the in-place restore's sentence, repair's reply (for a left generation switch),
// or one of "No interrupted lifecycle change needs reconciliation", "Expired lifecycle receipt
// cleared", "Stopped state reconciled; Kiv remains disabled until Start", "Interrupted lifecycle
// change reconciled" and "Completed maintenance release reconciled", with the status report.
// Where the evidence does not fit it throws and keeps the receipt for a person to look at; the
// errors of the steps it runs pass on unchanged.
void reconcile(KivControlHelper& helper);
// The same for work the caller found, so that the server is not asked again what it just answered
// (the recovery check looks before it settles): a receipt made from the note is saved first.
void reconcile(KivControlHelper& helper, const InterruptedLifecycleWork& work);
