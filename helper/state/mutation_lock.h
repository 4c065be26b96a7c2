#pragma once
// The operation lock: only one lifecycle or settings command at a time may change the
// installation, across helper processes. The kernel's flock holds it, so a holder that dies in any
// way (SIGKILL included) releases it; the lock file's text is only for people looking.

#include <utility>

class KivControlHelper;

// Holds the lock from construction to destruction. Not re-entrant: a second lock in the same run
// is refused like any other holder.
class MutationLock {
public:
    // Ensures the private folders, opens "operation.lock" (created 0600, never through a symbolic
    // link), takes the lock without waiting and writes "pid=<pid> started=<time>". Throws
    // "Could not open the lifecycle operation lock." or, when anyone holds it, "Another Kiv Control
    // lifecycle operation is running. This lock is crash-safe; retry after the current helper exits."
    explicit MutationLock(const KivControlHelper& helper);
    // Empties the file, then releases the lock.
    ~MutationLock();
    MutationLock(const MutationLock&) = delete;
    MutationLock& operator=(const MutationLock&) = delete;

private:
    int descriptor_ = -1;
};

// Runs `body` under the lock and passes on its value or its error; the lock is released either way.
template <class Body>
decltype(auto) withMutationLock(const KivControlHelper& helper, Body&& body) {
    MutationLock lock(helper);
    return std::forward<Body>(body)();
}
