#pragma once
// The operation lock: only one lifecycle or settings command at a time may change the
// installation, across helper processes. The kernel's flock holds it, so a holder that dies in any
// way (SIGKILL included) releases it; the lock file's text is only for people looking, and for a
// command that finds the lock taken, which reads there whether its holder gives way.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "frame/kiv_control_helper.h"

// How a run holds the lock: to its end, or, for the minute's recovery check, only until a command
// asks for it. The check may wait out a drain of 90 seconds every minute on work that does not
// end, and a health gate of 60 after it; it gives way at every step it can stop at safely
// (`frame/give_way.h`) and names the stretches it cannot stop halfway, so a user's Repair is then
// never refused because the check holds the lock.
enum class LockHolding { untilDone, givingWay };

// How long a command waits for a holder that gives way to let go of the lock: the check ends at its
// next look, within one status request of its wait. A holder in a stretch it cannot stop halfway
// names it in its line (" busy-until=<uptime> busy=<step>"), and the command waits that much longer,
// and says so; never for a stretch longer than kLongestStretchSeconds from when it reads it.
inline constexpr double kLockGiveWaySeconds = 20;
inline constexpr double kLongestStretchSeconds = 120;

// Holds the lock from construction to destruction. Not re-entrant: a second lock in the same run
// is refused like any other holder.
class MutationLock {
public:
    // Ensures the private folders, opens "operation.lock" (created 0600, never through a symbolic
    // link), takes the lock without waiting and writes "pid=<pid> started=<time>" (and
    // " gives-way" for a holder that does). Throws "Could not open the lifecycle operation lock."
    // or, when anyone holds it, "Another Kiv Control lifecycle operation is running. This lock is
    // crash-safe; retry after the current helper exits.", or, when the home's file system refuses
    // the lock itself, a sentence that says so (`lockRefusedSentence`). A command that keeps the lock it takes
    // finds a holder that gives way asked instead: it says so in a progress line and waits up to
    // kLockGiveWaySeconds for the lock (past the end of a stretch its holder names, saying so once
    // for each), then refuses as above.
    explicit MutationLock(const KivControlHelper& helper, LockHolding holding = LockHolding::untilDone);
    // Empties the file, then releases the lock.
    ~MutationLock();
    MutationLock(const MutationLock&) = delete;
    MutationLock& operator=(const MutationLock&) = delete;

    // Whether this lock is held as one that gives way and another command now waits for it: a
    // wait of the holder ends there, so that the command asking runs. Always false for a lock held
    // until done.
    bool askedForByAnotherCommand() const;
    // Names, in the line of a lock held giving way, the stretch the holder cannot stop halfway
    // (`KivControlHelper::AnnouncedStretch`), or takes it out again with nothing. Nothing changes
    // for a lock held until done.
    void announce(const std::optional<KivControlHelper::AnnouncedStretch>& stretch) const;

private:
    std::string holderLine_;
    bool givesWay_;
    std::filesystem::path askedFile_;
    int descriptor_ = -1;
};

// Runs `body` under the lock and passes on its value or its error; the lock is released either way.
template <class Body>
decltype(auto) withMutationLock(const KivControlHelper& helper, Body&& body) {
    MutationLock lock(helper);
    return std::forward<Body>(body)();
}
