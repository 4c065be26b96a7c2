#pragma once
// The files a job's standard output and error go to for one run, opened by its supervisor before
// the run is forked (log_file.h says what each may be), each regular file behind a relay that keeps
// it bounded (log_relay.h). Above both: the relay opens its log again itself, never through here.

#include <string>

#include "kiv_common/owned_descriptor.h"
#include "logs/log_file.h"

struct JobLogs {
    OwnedDescriptor output{-1};
    OwnedDescriptor error{-1};
    // Why a stream goes to the null device though its log path names something there (a folder),
    // in a sentence that names the path and what to do; empty when every such log takes its stream.
    std::string problem;
};

// The logs of one run. A log path that cannot take its stream does not hold the run: as launchd's,
// the run goes on and that stream goes to the null device, `problem` saying so.
JobLogs openJobLogs(const std::string& standardOutPath, const std::string& standardErrorPath);
