#pragma once
// "rollback": make the first retained server generation the active one again, as a crash-safe
// switch recorded before the running server is touched. The generation rolled back from becomes
// the first retained one, so a second rollback returns to it.

class KivControlHelper;

// Emits "Rolled back to server <version> and verified it". Throws "Install the managed server
// first.", "No retained server generation is available.", the downgrade guard's refusal, the
// target's verification and manifest errors and the lease's error, all before anything but a
// lease receipt changed; after a failed switch, "Rollback failed. <restore sentence> Original
// error: <error>", or the restore's own error with the transaction left on disk for repair.
void rollback(KivControlHelper& helper);
