// Opens an appended log and judges the file it opened (log_opening.h).

#include "kiv_common/log_opening.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/bounded_log.h"

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a file of this kind";
}

// What is wrong with the file `status` describes as a log, reached through a symbolic link or not;
// nothing when it takes one.
std::optional<std::string> refusal(const struct stat& status, bool throughALink) {
    if (S_ISCHR(status.st_mode)) return std::nullopt;
    if (throughALink) return "a symbolic link";
    if (!S_ISREG(status.st_mode)) return kindOf(status.st_mode);
    if (status.st_uid != ::geteuid()) return "a file of another user";
    return std::nullopt;
}

OwnedDescriptor openForAppending(const std::filesystem::path& log, int flags, mode_t creationMode) {
    OwnedDescriptor descriptor(::open(log.c_str(), O_RDWR | flags, creationMode));
    if (descriptor.get() < 0 && errno == EACCES) descriptor = OwnedDescriptor(::open(log.c_str(), O_WRONLY | flags, creationMode));
    return descriptor;
}

}  // namespace

OpenedLog openLogForAppending(const std::filesystem::path& log, mode_t creationMode) {
    rotateLogIfFull(log);
    // Opening a FIFO for writing waits for a reader unless O_NONBLOCK makes it fail at once
    // (ENXIO); O_NOCTTY keeps a terminal named as a log from becoming the appender's own.
    constexpr int appending = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    OwnedDescriptor descriptor = openForAppending(log, appending | O_CREAT | O_NOFOLLOW, creationMode);
    bool throughALink = false;
    if (descriptor.get() < 0 && errno == ELOOP) {
        // A symbolic link: opened without creating what it names, to be judged by what it reaches.
        throughALink = true;
        descriptor = openForAppending(log, appending, 0);
    }
    const int error = descriptor.get() < 0 ? errno : 0;
    // What was opened is judged; a path that could not be opened, by what stands there.
    struct stat status {};
    const bool described = descriptor.get() >= 0 ? ::fstat(descriptor.get(), &status) == 0
                                                  : ::lstat(log.c_str(), &status) == 0;
    if (described) {
        if (auto refused = refusal(status, throughALink || S_ISLNK(status.st_mode))) return {OwnedDescriptor(-1), refused, 0};
    }
    if (descriptor.get() < 0 || !described) return {OwnedDescriptor(-1), std::nullopt, error};
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    if (flags >= 0) ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK);
    endCutLine(descriptor.get());
    return {std::move(descriptor), std::nullopt, 0};
}
