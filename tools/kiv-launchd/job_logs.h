#pragma once
// The files a job's standard output and error go to for one run, opened by its supervisor before
// the run is forked (log_file.h says what each may be), each regular file behind a relay that keeps
// it bounded (log_relay.h). Above both: the relay opens its log again itself, never through here.

#include <string>
#include <variant>

#include "kiv_common/owned_descriptor.h"
#include "log_file.h"

struct JobLogs {
    OwnedDescriptor output{-1};
    OwnedDescriptor error{-1};
};

// The logs of one run, or why it cannot start, in a sentence that names the path and what to do.
std::variant<JobLogs, std::string> openJobLogs(const std::string& standardOutPath, const std::string& standardErrorPath);
