#pragma once
// "reconcile": finish or undo whatever an interrupted lifecycle change left on disk, so that the
// server, its launch agent and the drain receipt agree with the active manifest again. Stateless:
// every run decides afresh from the state files, in a fixed order (an adopted server's settings
// change, a generation switch, then the drain receipt), and the first that applies decides.

class KivControlHelper;

// Emits one reply: the in-place restore's sentence, repair's reply (for a left generation switch),
// or one of "No interrupted lifecycle change needs reconciliation", "Expired lifecycle receipt
// cleared", "Stopped state reconciled; Kiv remains disabled until Start", "Interrupted lifecycle
// change reconciled" and "Completed maintenance release reconciled", with the status report.
// Where the evidence does not fit it throws and keeps the receipt for a person to look at; the
// errors of the steps it runs pass on unchanged.
void reconcile(KivControlHelper& helper);

// Whether reconcile has anything to settle outside in-place management: a generation switch
// record, a drain receipt on disk, or an operation the server holds whose receipt was never saved
// (the note of what was asked names it, `receiptOfTheAskedOperation`).
bool interruptedLifecycleWorkExists(const KivControlHelper& helper);
