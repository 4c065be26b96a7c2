#pragma once
// Starting and stopping an adopted server under its own launch agent, for start, stop and the
// automatic reconcile while "in-place.json" exists. No maintenance lease, manifest, generation or
// transaction is involved; the caller already holds the operation lock.

class KivControlHelper;

// Healthy and listening: nothing to do. Not listening: bootstraps the canonical launch agent (a
// non-zero launchctl status counts as done when launchd shows the job loaded) and waits up to 60
// seconds for health. With `writeReply`, emits "Your server is already running" or "Your server
// was started" with the status report; the automatic reconcile clears it and prints its own line.
// Throws "The in-place server is running but degraded: " + the health reason, the sentence of
// canonicalInPlacePlist, "Start failed: " + launchctl's output, or "Server started but did not
// report healthy in time."
void startInPlace(const KivControlHelper& helper, bool writeReply);

// Boots the job out when loaded, waits up to 12 seconds for the ports (a timeout is ignored) and
// emits "Your server was stopped" with the status report. Throws "Stop failed: " + launchctl's
// output when launchd still has the job after a failed bootout.
void stopInPlace(const KivControlHelper& helper);
