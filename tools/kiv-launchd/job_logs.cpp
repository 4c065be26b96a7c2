// Opens a job's log files without blocking and judges what they are once open.

#include "job_logs.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool takesALog(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    return "a file of this kind";
}

std::string refusal(const std::string& path, const std::string& stream, const std::string& kind) {
    return path + ": the job's " + stream + " cannot go to " + kind +
           "; name a regular file or a character device such as /dev/null instead.";
}

}  // namespace

LogFile openLogFile(const std::string& path) {
    if (path.empty()) return {};
    // Opening a FIFO for writing waits for a reader unless O_NONBLOCK makes it fail at once
    // (ENXIO); O_NOCTTY keeps a terminal named as a log from becoming the supervisor's own.
    OwnedDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    // What was opened is judged, so that a link is followed only to a file that takes a log; a
    // path that could not be opened is judged by what stands there.
    struct stat status {};
    const bool described =
        descriptor.get() >= 0 ? ::fstat(descriptor.get(), &status) == 0 : ::stat(path.c_str(), &status) == 0;
    if (described && !takesALog(status.st_mode)) return {OwnedDescriptor(-1), kindOf(status.st_mode)};
    if (descriptor.get() < 0 || !described) return {};
    // The job writes to it as to a file it opened itself, waiting where it must (a terminal).
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    if (flags >= 0) ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK);
    return {std::move(descriptor), std::nullopt};
}

std::variant<JobLogs, std::string> openJobLogs(const std::string& standardOutPath, const std::string& standardErrorPath) {
    LogFile output = openLogFile(standardOutPath);
    if (output.refusedKind) return refusal(standardOutPath, "standard output", *output.refusedKind);
    LogFile error = openLogFile(standardErrorPath);
    if (error.refusedKind) return refusal(standardErrorPath, "standard error", *error.refusedKind);
    return JobLogs{std::move(output.descriptor), std::move(error.descriptor)};
}
