// The logs of one run: each file opened (log_file.h) and handed to its relay (log_relay.h).

#include "logs/job_logs.h"

#include <fcntl.h>

#include "logs/log_relay.h"

namespace {

std::string nullDeviceNote(const std::string& path, const std::string& stream, const std::string& kind) {
    return path + ": the job's " + stream + " cannot go to " + kind +
           ", so the null device takes its place; move that out of the way, or name a regular file or a character "
           "device such as /dev/null instead.";
}

void addProblem(std::string& problems, const std::string& problem) { problems += (problems.empty() ? "" : " ") + problem; }

}  // namespace

JobLogs openJobLogs(const std::string& standardOutPath, const std::string& standardErrorPath) {
    // Both streams to one file go through one relay, in the order the job wrote them.
    const bool oneLog = !standardOutPath.empty() && standardErrorPath == standardOutPath;
    OpenedLog output = openLogFile(standardOutPath);
    OpenedLog error = oneLog ? OpenedLog{} : openLogFile(standardErrorPath);
    JobLogs logs;
    if (output.refusedKind) {
        addProblem(logs.problem,
                   nullDeviceNote(standardOutPath, oneLog ? "standard output and error" : "standard output", *output.refusedKind));
    }
    if (error.refusedKind) addProblem(logs.problem, nullDeviceNote(standardErrorPath, "standard error", *error.refusedKind));
    logs.output = relayedLog(standardOutPath, std::move(output.descriptor));
    logs.error = oneLog ? OwnedDescriptor(logs.output.get() < 0 ? -1 : ::fcntl(logs.output.get(), F_DUPFD_CLOEXEC, 0))
                        : relayedLog(standardErrorPath, std::move(error.descriptor));
    return logs;
}
