#pragma once
// An operation the server committed whose receipt could not be saved afterwards, even into the room
// reserved for it (a reservation swept while the helper was held up, a receipt longer than its
// block, a failing disk): a server closed without its receipt opens for nobody, so the helper that
// opened the operation ends it while it still holds the credential in memory.

class KivControlHelper;
struct MaintenanceLease;

// Releases a same-boot operation. A cross-boot one only a successor may release: once the drain has
// proved a safe restart (so that no work it protects is cut short), the job of the server that
// committed it is restarted (its own generation is among the authorized successors), and the new boot,
// which carries the operation, adopts and releases it. Whether the operation ended; never throws.
bool endUnrecordedOperation(KivControlHelper& helper, const MaintenanceLease& lease);
