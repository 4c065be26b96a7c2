// Exclusive flocks taken without waiting (exclusive_lock.h).

#include "kiv_common/exclusive_lock.h"

#include <cerrno>
#include <cstring>

#include <sys/file.h>

ExclusiveLockTry tryExclusiveLock(int descriptor) noexcept {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return ExclusiveLockTry::taken;
        if (errno == EINTR) continue;
        // Only EWOULDBLOCK means another open file description holds the lock; ENOLCK, for one,
        // gives refused. Nothing runs between flock and this return that could overwrite errno.
        return errno == EWOULDBLOCK ? ExclusiveLockTry::held : ExclusiveLockTry::refused;
    }
}

// `error` is a copied errno, since the allocations made while joining the sentence may change
// errno itself.
std::string lockRefusedSentence(const std::string& what, int error) {
    return "Could not take " + what + ": " + std::strerror(error) +
           ". The file system of the home folder may keep no file locks (an NFS home without its lock service, "
           "some FUSE file systems); enable them there, or keep the home on a local disk, then try again.";
}
