// Opens a log file without blocking and judges what it is once open (log_file.h).

#include "logs/log_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "kiv_common/bounded_log.h"

namespace {

bool takesALog(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    return "a file of this kind";
}

}  // namespace

LogFile openLogFile(const std::string& path) {
    if (path.empty()) return {};
    // A link is followed only to a character device: through a link to a file (or to nothing, which
    // the open would create) the run would write where no rotation bounds the log, since the
    // rotation moves only a file of its own.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return {OwnedDescriptor(-1), "a symbolic link"};
    }
    rotateLogIfFull(path);
    // Opening a FIFO for writing waits for a reader unless O_NONBLOCK makes it fail at once
    // (ENXIO); O_NOCTTY keeps a terminal named as a log from becoming the supervisor's own. Read
    // too where it may be, so that a line a full disk cut short can be seen and ended.
    constexpr int opening = O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    OwnedDescriptor descriptor(::open(path.c_str(), O_RDWR | opening, 0644));
    if (descriptor.get() < 0 && errno == EACCES) descriptor = OwnedDescriptor(::open(path.c_str(), O_WRONLY | opening, 0644));
    // What was opened is judged, so that a path replaced since is still judged by what it is; a
    // path that could not be opened is judged by what stands there.
    struct stat status {};
    const bool described =
        descriptor.get() >= 0 ? ::fstat(descriptor.get(), &status) == 0 : ::stat(path.c_str(), &status) == 0;
    if (described && !takesALog(status.st_mode)) return {OwnedDescriptor(-1), kindOf(status.st_mode)};
    if (descriptor.get() < 0 || !described) return {};
    // The job writes to it as to a file it opened itself, waiting where it must (a terminal).
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    if (flags >= 0) ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK);
    endCutLine(descriptor.get());
    return {std::move(descriptor), std::nullopt};
}
