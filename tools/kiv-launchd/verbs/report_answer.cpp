// Report verbs run in the caller's process, with kiv-launchd's own failure texts and exit statuses.

#include "kiv_launchd_in_process.h"

#include <sstream>

#include "supervisor/command_context.h"
#include "verbs/verbs.h"

namespace {

bool namesReportVerb(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const std::string& verb = arguments.front();
    return verb == "print" || verb == "print-disabled" || verb == "list";
}

}  // namespace

std::optional<ReportAnswer> answerReport(const std::vector<std::string>& arguments, const EnvironmentMap& environment,
                                         uid_t user, std::chrono::milliseconds lockWait,
                                         const std::filesystem::path& program) {
    if (!namesReportVerb(arguments)) return std::nullopt;
    std::ostringstream output;
    const int exitStatus = runReportingFailure(
        [&] {
            const JobStore store = JobStore::forCaller(environment).withLockWait(lockWait);
            const CommandContext context{store, user, environment, output, program};
            return runCommand(arguments, context);
        },
        output, output);
    return ReportAnswer{exitStatus, output.str()};
}
