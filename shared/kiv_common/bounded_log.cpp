// Rotation and cut-line repair of appended logs (bounded_log.h).

#include "kiv_common/bounded_log.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiv_common/owned_descriptor.h"

namespace {

// Two bytes far past the end of any log, whose record locks say who works on it: the open file
// description of every appender that may be writing a line it has not ended holds the first
// shared (one that hands the log to a program for as long as the description lives, since it
// cannot tell), and a rotation holds the second exclusive while it moves the log. They are record locks of the open file description rather than flocks, since
// NFS carries a flock as a record lock of the whole file, which would have a rotation wait on
// every appender; an exclusive one needs a descriptor open for writing there and everywhere.
constexpr off_t writerMarkByte = off_t{1} << 62;
constexpr off_t rotationByte = writerMarkByte + 1;

bool lockByte(int descriptor, off_t byte, short type, int command) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(descriptor, command, &range) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::filesystem::path rotatedLogPath(const std::filesystem::path& log) { return log.string() + ".1"; }

void rotateLogIfFull(const std::filesystem::path& log, std::uint64_t bound) {
    struct stat named {};
    if (::lstat(log.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || static_cast<std::uint64_t>(named.st_size) <= bound) {
        return;
    }
    // Opened without blocking: it was a regular file a moment ago, but whatever took its place
    // since must not hold the caller. For writing (never truncated), as its exclusive lock needs.
    const OwnedDescriptor measured(::open(log.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (measured.get() < 0) return;
    // A file system that keeps no locks (ENOLCK) still has its logs bounded: the check below that
    // `log` names the file measured leaves two appenders only a moment's window to both move it.
    if (!lockByte(measured.get(), rotationByte, F_WRLCK, F_OFD_SETLKW) && errno != ENOLCK) return;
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
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return;
    // The mark taken exclusive first is taken only where no other appender lives: then nobody can
    // still be writing the last line, and one without its end was cut. Where another lives the
    // line may be one it is writing (a progress line of npm's), and it is left to it.
    const bool alone = lockByte(descriptor, writerMarkByte, F_WRLCK, F_OFD_SETLK);
    if (alone) endLineCutAt(descriptor, status.st_size);
    markLineUnderWay(descriptor, true);
}

void markLineUnderWay(int descriptor, bool underWay) {
    lockByte(descriptor, writerMarkByte, underWay ? F_RDLCK : F_UNLCK, underWay ? F_OFD_SETLKW : F_OFD_SETLK);
}

void endLineCutAt(int descriptor, off_t end) {
    struct stat status {};
    if (end == 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != end) return;
    char last = 0;
    if (::pread(descriptor, &last, 1, end - 1) != 1 || last == '\n') return;
    [[maybe_unused]] const ssize_t ignored = ::write(descriptor, "\n", 1);
}
