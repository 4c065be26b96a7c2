// Rotation and cut-line repair of appended logs (bounded_log.h).

#include "kiv_common/bounded_log.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/owned_descriptor.h"

std::filesystem::path rotatedLogPath(const std::filesystem::path& log) { return log.string() + ".1"; }

void rotateLogIfFull(const std::filesystem::path& log, std::uint64_t bound) {
    struct stat named {};
    if (::lstat(log.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || static_cast<std::uint64_t>(named.st_size) <= bound) {
        return;
    }
    // Opened for reading without blocking: it was a regular file a moment ago, but whatever took
    // its place since must not hold the caller.
    const OwnedDescriptor measured(::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (measured.get() < 0 || ::flock(measured.get(), LOCK_EX) != 0) return;
    struct stat held {};
    if (::fstat(measured.get(), &held) != 0 || static_cast<std::uint64_t>(held.st_size) <= bound) return;
    // Another appender may have moved it while we waited for the lock: then `log` names its new file.
    if (::lstat(log.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) return;
    // Where nothing can be moved to "<log>.1" (a folder stands there) the log is replaced instead:
    // its lines are lost, but it never grows past the bound.
    if (std::rename(log.c_str(), rotatedLogPath(log).c_str()) != 0 && ::unlink(log.c_str()) != 0) return;
    // The new log has the old one's mode whoever opens it next (a private log stays private).
    const mode_t mode = held.st_mode & 07777;
    const OwnedDescriptor fresh(::open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fresh.get() >= 0) ::fchmod(fresh.get(), mode);
}

void endCutLine(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return;
    char last = 0;
    if (::pread(descriptor, &last, 1, status.st_size - 1) != 1 || last == '\n') return;
    [[maybe_unused]] const ssize_t ignored = ::write(descriptor, "\n", 1);
}
