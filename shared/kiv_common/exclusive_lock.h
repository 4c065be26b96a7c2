#pragma once
// The exclusive flock that the helper's locks take without waiting (the lifecycle lock, its
// give-way probe, the search by meaning's ledger). On NFS the kernel carries flock as a byte-range
// lock, and an exclusive one needs a descriptor open for writing (flock(2)): whatever is locked so
// is opened for writing. A lock refused for any other reason than another holder is told apart,
// so that a home whose file system keeps no locks is said to be one rather than taken for a busy
// lock.

#include <string>

enum class ExclusiveLockTry { taken, held, refused };

// flock(LOCK_EX | LOCK_NB) on `descriptor`, tried again when a signal interrupts it; `refused`
// leaves errno saying why.
ExclusiveLockTry tryExclusiveLock(int descriptor) noexcept;

// What the user reads when the lock on `what` ("the lifecycle operation lock") was refused with
// `error`: what happened, and what to do about it.
std::string lockRefusedSentence(const std::string& what, int error);
