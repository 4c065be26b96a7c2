#pragma once
// "restart" and "restart-whisper": a new process for the running managed server, under a drain
// lease, proven by the health gate before its admissions reopen. Neither changes the manifest, the
// property list or the job's enabled state.

class KivControlHelper;

// Emits "Kiv server restarted and verified"; when launchd does not have the job loaded, runs start
// and ends as it does. With an in-place record, restarts the adopted server instead. Throws
// "Install the managed server first.", "launchd restart failed: " + launchctl's output, and the
// errors of the lease and the gate.
void restart(KivControlHelper& helper);

// Restarts the server to bring local speech recognition back, then waits up to 60 seconds for it,
// and emits "Server and local Whisper restarted safely". Throws "Install the managed server
// first.", "Local Whisper repair requires verified direct LaunchAgent ownership." (before anything
// changes), "Local recovery restart failed: " + launchctl's output, and the errors of the lease,
// the gate and the Whisper wait.
void restartWhisper(KivControlHelper& helper);
