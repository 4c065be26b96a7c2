// Taking and releasing the operation lock on "operation.lock".

#include "state/mutation_lock.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "text/timestamps.h"

namespace {

constexpr mode_t lockFileMode = 0600;

// The holder's line is a courtesy for people, so a failed write changes nothing.
void replaceContent(int descriptor, const std::string& text) {
    if (::ftruncate(descriptor, 0) == 0 && !text.empty()) {
        [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, text.data(), text.size(), 0);
    }
    ::fsync(descriptor);
}

}  // namespace

MutationLock::MutationLock(const KivControlHelper& helper) {
    helper.ensureDirectories();
    // O_CLOEXEC keeps the lock out of every child program: a server started during the command
    // must not go on holding it after the helper exits.
    descriptor_ = ::open(helper.paths().mutationLockURL.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         lockFileMode);
    if (descriptor_ < 0) throw HelperError("Could not open the lifecycle operation lock.");
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor_);
        throw HelperError(
            "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current "
            "helper exits.");
    }
    replaceContent(descriptor_, "pid=" + std::to_string(::getpid()) +
                                    " started=" + timestamps::iso8601UTC(helper.clock().now()) + "\n");
}

MutationLock::~MutationLock() {
    replaceContent(descriptor_, "");
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
}
