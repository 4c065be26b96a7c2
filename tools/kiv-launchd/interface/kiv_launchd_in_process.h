#pragma once
// The report verbs (print, print-disabled, list) answered inside a caller's own process: they only
// read the shared job state, so a caller that asks often need not start kiv-launchd for each
// question. The answer is exactly what running kiv-launchd with the same arguments and environment
// would give.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "job_environment.h"

struct ReportAnswer {
    int exitStatus = 0;
    // Standard output followed by standard error, as a caller capturing both would read them.
    std::string output;
};

// Runs the command line for `user` against the job store that `environment` locates; nothing when
// it does not name a report verb, since every other verb changes jobs and belongs to kiv-launchd.
// A store kept locked longer than `lockWait` fails the report as the program's failure to lock
// would (status 5), so that a caller is never held up longer than it would wait for the program.
// A job whose supervisor was lost gets a new one, as the program's report would give it: `program`
// is the kiv-launchd executable that supervisor runs.
std::optional<ReportAnswer> answerReport(const std::vector<std::string>& arguments, const EnvironmentMap& environment,
                                         uid_t user, std::chrono::milliseconds lockWait,
                                         const std::filesystem::path& program);
