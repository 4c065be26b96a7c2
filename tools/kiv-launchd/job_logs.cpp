// The logs of one run: each file opened (log_file.h) and handed to its relay (log_relay.h).

#include "job_logs.h"

#include <fcntl.h>

#include "log_relay.h"

namespace {

std::string refusal(const std::string& path, const std::string& stream, const std::string& kind) {
    return path + ": the job's " + stream + " cannot go to " + kind +
           "; name a regular file or a character device such as /dev/null instead.";
}

}  // namespace

std::variant<JobLogs, std::string> openJobLogs(const std::string& standardOutPath, const std::string& standardErrorPath) {
    LogFile output = openLogFile(standardOutPath);
    if (output.refusedKind) return refusal(standardOutPath, "standard output", *output.refusedKind);
    // Both streams to one file go through one relay, in the order the job wrote them.
    const bool oneLog = !standardOutPath.empty() && standardErrorPath == standardOutPath;
    LogFile error = oneLog ? LogFile{} : openLogFile(standardErrorPath);
    if (error.refusedKind) return refusal(standardErrorPath, "standard error", *error.refusedKind);
    JobLogs logs{relayedLog(standardOutPath, std::move(output.descriptor)), OwnedDescriptor(-1)};
    logs.error = oneLog ? OwnedDescriptor(logs.output.get() < 0 ? -1 : ::fcntl(logs.output.get(), F_DUPFD_CLOEXEC, 0))
                        : relayedLog(standardErrorPath, std::move(error.descriptor));
    return logs;
}
