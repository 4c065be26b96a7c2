// Taking and releasing the operation lock on "operation.lock", and asking a holder that gives way
// for it through "operation.lock.asked": each command that waits holds a shared flock of that file,
// so the holder sees someone asking as long as, and only as long as, such a command is alive.

#include "state/mutation_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "text/timestamps.h"

namespace {

constexpr mode_t lockFileMode = 0600;
constexpr double kAskPollSeconds = 0.25;
constexpr std::string_view kGivesWayMark = " gives-way";

const char* kLockTaken =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current "
    "helper exits.";

std::filesystem::path askedFilePath(const KivControlHelper& helper) {
    return helper.paths().mutationLockURL.string() + ".asked";
}

// The holder's line is a courtesy for people, so a failed write changes nothing.
void replaceContent(int descriptor, const std::string& text) {
    if (::ftruncate(descriptor, 0) == 0 && !text.empty()) {
        [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, text.data(), text.size(), 0);
    }
    ::fsync(descriptor);
}

// Whether the holder's line says it gives way; a line not yet written says nothing.
bool holderGivesWay(int descriptor) {
    char line[256];
    const ssize_t count = ::pread(descriptor, line, sizeof line, 0);
    return count > 0 && std::string_view(line, static_cast<std::size_t>(count)).find(kGivesWayMark) != std::string_view::npos;
}

// Asks the holder for the lock and waits for it on the helper's clock; true once it is taken.
bool takenOnceGivenWay(const KivControlHelper& helper, int descriptor) {
    const int asked = ::open(askedFilePath(helper).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, lockFileMode);
    if (asked < 0) return false;
    if (::flock(asked, LOCK_SH) != 0) {
        ::close(asked);
        return false;
    }
    helper.progress("The minute's recovery check holds the lifecycle lock; it gives way to this command…");
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + kLockGiveWaySeconds;
    bool taken = false;
    while (!(taken = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) && clock.uptime() < deadline) clock.sleep(kAskPollSeconds);
    ::close(asked);
    return taken;
}

}  // namespace

MutationLock::MutationLock(const KivControlHelper& helper, LockHolding holding)
    : givesWay_(holding == LockHolding::givingWay), askedFile_(askedFilePath(helper)) {
    helper.ensureDirectories();
    // O_CLOEXEC keeps the lock out of every child program: a server started during the command
    // must not go on holding it after the helper exits.
    descriptor_ = ::open(helper.paths().mutationLockURL.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         lockFileMode);
    if (descriptor_ < 0) throw HelperError("Could not open the lifecycle operation lock.");
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // A holder that gives way never waits for another: the check tries again a minute later.
        const bool asked = holding == LockHolding::untilDone && holderGivesWay(descriptor_) &&
                           takenOnceGivenWay(helper, descriptor_);
        if (!asked) {
            ::close(descriptor_);
            throw HelperError(kLockTaken);
        }
    }
    replaceContent(descriptor_, "pid=" + std::to_string(::getpid()) +
                                    " started=" + timestamps::iso8601UTC(helper.clock().now()) +
                                    (givesWay_ ? std::string(kGivesWayMark) : std::string()) + "\n");
}

MutationLock::~MutationLock() {
    replaceContent(descriptor_, "");
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
}

bool MutationLock::askedForByAnotherCommand() const {
    if (!givesWay_) return false;
    const int asked = ::open(askedFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (asked < 0) return false;
    const bool someoneWaits = ::flock(asked, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(asked);
    return someoneWaits;
}
