#pragma once
// "reconcile-automatic": what the recovery launch agent runs every minute. An adopted server
// managed in place is only kept running; interrupted lifecycle work goes to reconcile; a managed
// server wanted running whose launch agent file is gone, with nothing listening, is started as
// Start starts it; otherwise a copied pairing token whose expiry job never ran is cleared from the
// clipboard. Each check first makes way for its own log, so that a folder put at control.log costs
// one check's output, never the next one's.

class KivControlHelper;

// Emits "In-place recovery check complete", the in-place restore's sentence, reconcile's reply,
// Start's reply, or "Recovery check complete; no interrupted lifecycle work found". The restore's,
// reconcile's, Start's and the clipboard expiry's errors pass on; a failed restart of an adopted
// server does not.
void automaticReconcile(KivControlHelper& helper);
