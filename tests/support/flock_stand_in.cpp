// The flock that the test program links in place of the C library's (flock_stand_in.h).

#include "support/flock_stand_in.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

// Calls to flock land in the definition below, where the process-wide standing decides whether
// they fail at once or go on to the library. A FlockStandIn sets it, and its destructor puts it
// back to none.
enum class Standing { none, exclusiveNeedsWriting, noLocks };
std::atomic<Standing> standing{Standing::none};

int libraryFlock(int descriptor, int operation) {
    using Flock = int (*)(int, int);
    // RTLD_NEXT searches past this definition; finding it again would recurse without end.
    static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return real(descriptor, operation);
}

}  // namespace

extern "C" int flock(int descriptor, int operation) noexcept {
    const Standing now = standing.load();
    // LOCK_UN carries neither bit, so unlocking still reaches the library.
    if (now == Standing::noLocks && (operation & (LOCK_SH | LOCK_EX)) != 0) {
        errno = ENOLCK;
        return -1;
    }
    if (now == Standing::exclusiveNeedsWriting && (operation & LOCK_EX) != 0) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        // When fcntl fails, the call passes on and the library reports the error.
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    return libraryFlock(descriptor, operation);
}

FlockStandIn::FlockStandIn(Behaviour behaviour) {
    standing = behaviour == Behaviour::noLocks ? Standing::noLocks : Standing::exclusiveNeedsWriting;
}

FlockStandIn::~FlockStandIn() { standing = Standing::none; }
