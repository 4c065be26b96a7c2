// Taking and releasing the operation lock on "operation.lock", and asking a holder that gives way
// for it through "operation.lock.asked": each command that waits holds a shared flock of that file,
// so the holder sees someone asking as long as, and only as long as, such a command is alive.

#include "state/mutation_lock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "kiv_common/exclusive_lock.h"
#include "text/timestamps.h"

namespace {

constexpr mode_t lockFileMode = 0600;
constexpr double kAskPollSeconds = 0.25;
constexpr std::string_view kGivesWayMark = " gives-way";

const char* kLockTaken =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current "
    "helper exits.";

std::filesystem::path askedFilePath(const KivControlHelper& helper) {
    return helper.paths().mutationLockURL().string() + ".asked";
}

// The holder's line is a courtesy for people, so a failed write changes nothing. It is written
// over the old one and the file then cut to its length, never emptied first: a command reading it
// meanwhile, to learn whether the holder gives way, finds the mark of one line or the other.
void replaceContent(int descriptor, const std::string& text) {
    const ssize_t written = text.empty() ? 0 : ::pwrite(descriptor, text.data(), text.size(), 0);
    if (written == static_cast<ssize_t>(text.size())) {
        [[maybe_unused]] const int cut = ::ftruncate(descriptor, written);
    }
    ::fsync(descriptor);
}

// Whether the holder's line says it gives way; a line not yet written says nothing.
bool holderGivesWay(int descriptor) {
    char line[256];
    const ssize_t count = ::pread(descriptor, line, sizeof line, 0);
    return count > 0 && std::string_view(line, static_cast<std::size_t>(count)).find(kGivesWayMark) != std::string_view::npos;
}

constexpr std::string_view kBusyUntilMark = " busy-until=";
constexpr std::string_view kBusyStepMark = " busy=";
constexpr std::size_t kLongestStepName = 60;

// The stretch a holder that gives way names in its line: only a step named in plain lower-case
// words, so that nothing else in the file reaches what the user reads.
std::optional<KivControlHelper::AnnouncedStretch> holderStretch(int descriptor) {
    char bytes[256];
    const ssize_t count = ::pread(descriptor, bytes, sizeof bytes, 0);
    if (count <= 0) return std::nullopt;
    // Only its first line: a shorter line written over a longer one leaves the longer one's end
    // behind it for as long as the file is being cut to its length.
    std::string_view line(bytes, static_cast<std::size_t>(count));
    line = line.substr(0, line.find('\n'));
    const std::size_t until = line.find(kBusyUntilMark);
    const std::size_t step = line.find(kBusyStepMark);
    if (until == std::string_view::npos || step == std::string_view::npos || step < until) return std::nullopt;
    const std::string untilText(line.substr(until + kBusyUntilMark.size(), step - until - kBusyUntilMark.size()));
    char* end = nullptr;
    const double untilUptime = std::strtod(untilText.c_str(), &end);
    if (untilText.empty() || end != untilText.c_str() + untilText.size() || !std::isfinite(untilUptime)) {
        return std::nullopt;
    }
    const std::string_view name = line.substr(step + kBusyStepMark.size());
    const bool plainWords = !name.empty() && name.size() <= kLongestStepName &&
                            std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '\''; });
    if (!plainWords) return std::nullopt;
    return KivControlHelper::AnnouncedStretch{std::string(name), untilUptime};
}

// The lock, or its question, that the home's file system refused (errno says why): said as such,
// never as a holder, once the descriptors the run holds for it are closed.
[[noreturn]] void failRefusedLock(std::initializer_list<int> descriptors, const char* what) {
    const int error = errno;
    for (const int descriptor : descriptors) ::close(descriptor);
    throw HelperError(lockRefusedSentence(what, error));
}

// Asks the holder for the lock and waits for it on the helper's clock; true once it is taken.
bool takenOnceGivenWay(const KivControlHelper& helper, int descriptor) {
    const int asked = ::open(askedFilePath(helper).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, lockFileMode);
    if (asked < 0) return false;
    while (::flock(asked, LOCK_SH) != 0) {
        if (errno != EINTR) failRefusedLock({asked, descriptor}, "the lifecycle operation lock's question to its holder");
    }
    helper.progress("The minute's recovery check holds the lifecycle lock; it gives way to this command…");
    const Clock& clock = helper.clock();
    double deadline = clock.uptime() + kLockGiveWaySeconds;
    double namedUntil = 0;
    ExclusiveLockTry attempt;
    while ((attempt = tryExclusiveLock(descriptor)) == ExclusiveLockTry::held) {
        const double now = clock.uptime();
        if (const auto stretch = holderStretch(descriptor); stretch && stretch->until > namedUntil) {
            namedUntil = stretch->until;
            deadline = std::max(deadline, std::min(stretch->until, now + kLongestStretchSeconds) + kLockGiveWaySeconds);
            helper.progress("The minute's recovery check is " + stretch->step +
                            ", which it cannot stop halfway; this command waits for it, up to " +
                            std::to_string(static_cast<long long>(std::ceil(deadline - now))) + " s…");
        }
        if (now >= deadline) break;
        clock.sleep(kAskPollSeconds);
    }
    if (attempt == ExclusiveLockTry::refused) failRefusedLock({asked, descriptor}, "the lifecycle operation lock");
    ::close(asked);
    return attempt == ExclusiveLockTry::taken;
}

}  // namespace

MutationLock::MutationLock(const KivControlHelper& helper, LockHolding holding)
    : givesWay_(holding == LockHolding::givingWay), askedFile_(askedFilePath(helper)) {
    helper.ensureDirectories();
    // O_CLOEXEC keeps the lock out of every child program: a server started during the command
    // must not go on holding it after the helper exits.
    descriptor_ = ::open(helper.paths().mutationLockURL().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                         lockFileMode);
    if (descriptor_ < 0) throw HelperError("Could not open the lifecycle operation lock.");
    const ExclusiveLockTry attempt = tryExclusiveLock(descriptor_);
    if (attempt == ExclusiveLockTry::refused) failRefusedLock({descriptor_}, "the lifecycle operation lock");
    if (attempt == ExclusiveLockTry::held) {
        // A holder that gives way never waits for another: the check tries again a minute later.
        const bool asked = holding == LockHolding::untilDone && holderGivesWay(descriptor_) &&
                           takenOnceGivenWay(helper, descriptor_);
        if (!asked) {
            ::close(descriptor_);
            throw HelperError(kLockTaken);
        }
    }
    holderLine_ = "pid=" + std::to_string(::getpid()) + " started=" + timestamps::iso8601UTC(helper.clock().now()) +
                  (givesWay_ ? std::string(kGivesWayMark) : std::string());
    replaceContent(descriptor_, holderLine_ + "\n");
}

void MutationLock::announce(const std::optional<KivControlHelper::AnnouncedStretch>& stretch) const {
    if (!givesWay_) return;
    if (!stretch) {
        replaceContent(descriptor_, holderLine_ + "\n");
        return;
    }
    char until[64];
    std::snprintf(until, sizeof until, "%.3f", stretch->until);
    replaceContent(descriptor_,
                   holderLine_ + std::string(kBusyUntilMark) + until + std::string(kBusyStepMark) + stretch->step + "\n");
}

MutationLock::~MutationLock() {
    replaceContent(descriptor_, "");
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
}

bool MutationLock::askedForByAnotherCommand() const {
    if (!givesWay_) return false;
    // Open for writing, as an exclusive lock needs on NFS; a question the file system refuses to
    // tell is nobody's, and the holder goes on. Without blocking, and only a regular file counts:
    // a FIFO put there would hold the opening, and with it the lock, until something read it.
    const int asked = ::open(askedFile_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (asked < 0) return false;
    struct stat standing {};
    if (::fstat(asked, &standing) != 0 || !S_ISREG(standing.st_mode)) {
        ::close(asked);
        return false;
    }
    const bool someoneWaits = tryExclusiveLock(asked) == ExclusiveLockTry::held;
    ::close(asked);
    return someoneWaits;
}
