#pragma once
// "start" and "stop" of the managed server: whether launchd runs the active generation, held as
// the manifest's desired state, the job's enabled state and, for a stop, a drain operation whose
// receipt keeps admissions closed until the next start.

class KivControlHelper;

// Emits "Kiv server started and verified", or "Kiv server is already running" when a healthy
// managed server already listened (then nothing but the desired state and the enabled state
// change). With an in-place record, starts the adopted server instead. Throws "Install the managed
// server first.", "A loaded server is degraded or still starting. Run Repair instead of forcing
// Start.", and the errors of verification, ownership, the lease, launchd and the health gate.
void start(KivControlHelper& helper);

// Emits "Kiv server stopped with admissions durably closed until authorized Start". With an
// in-place record, stops the adopted server instead. Throws "A verified managed generation is
// required before Stop.", the lease's and launchd's errors, and "Stop did not retain its committed
// cross-boot operation receipt." when no receipt is left on disk after the stop.
void stop(KivControlHelper& helper);
