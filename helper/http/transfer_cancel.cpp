// The cancel flag of a loopback transfer and the pipe that wakes its poll.

#include "http/transfer_cancel.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool makeNonBlockingAndPrivate(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

TransferCancel::TransferCancel() {
    int ends[2];
    if (pipe(ends) != 0) return;
    if (!makeNonBlockingAndPrivate(ends[0]) || !makeNonBlockingAndPrivate(ends[1])) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

TransferCancel::~TransferCancel() {
    if (readEnd_ >= 0) close(readEnd_);
    if (writeEnd_ >= 0) close(writeEnd_);
}

void TransferCancel::trigger() {
    if (triggered_.exchange(true)) return;
    if (writeEnd_ >= 0) {
        const char wake = 1;
        // Non-blocking, one byte into an empty pipe: it cannot fail for want of room.
        [[maybe_unused]] const ssize_t written = write(writeEnd_, &wake, 1);
    }
}
