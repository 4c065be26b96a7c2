// The fcntl that the test program links in place of the C library's (record_lock_stand_in.h).

#include "support/record_lock_stand_in.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

std::atomic<bool> noLocks{false};

bool locksARecord(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

int libraryFcntl(int descriptor, int command, void* argument) {
    using Fcntl = int (*)(int, int, ...);
    static const auto real = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, "fcntl"));
    return real(descriptor, command, argument);
}

}  // namespace

// Every request of fcntl carries one argument at most, an integer or a pointer, taken and passed
// on as a pointer-sized word, as the C library's own wrapper does.
extern "C" int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (noLocks.load() && locksARecord(command)) {
        errno = ENOLCK;
        return -1;
    }
    return libraryFcntl(descriptor, command, argument);
}

RecordLockStandIn::RecordLockStandIn() { noLocks = true; }

RecordLockStandIn::~RecordLockStandIn() { noLocks = false; }
