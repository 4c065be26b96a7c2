#pragma once
// Restarting an adopted server, for "restart" while "in-place.json" exists: under a drain lease
// when the server speaks the maintenance contract, else as an idle legacy server. Either way the
// restart counts only when launchd runs a new process that proves healthy.

class KivControlHelper;

// Emits "Your server was restarted and verified" (leased) or "Your self-managed server was
// restarted and the LaunchAgent folder is active" (legacy) with the status report. Throws "The
// adopted server lacks verified LaunchAgent ownership.", the lease acquisition's error, or, after
// loading the job again and waiting for health, "Restart failed and recovery was attempted: " or
// "Legacy restart failed and recovery was attempted: " + the first failure's text.
void restartInPlace(KivControlHelper& helper);
