#pragma once
// The texts of the query verbs, shaped like launchd's so that launchctl parsers read them: "print"
// ("pid = N", "KEY => value" lines), "list" ("PID\tStatus\tLabel") and "print-disabled"
// ("\"label\" => true").

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "job_record.h"
#include "service_target.h"

// A loaded job with the identifier of its process when that process still runs.
struct JobView {
    const JobRecord& record;
    std::optional<pid_t> runningPid;
};

std::string formatServicePrint(const ServiceTarget& target, const JobView& job);
std::string formatJobList(const std::vector<JobView>& jobs);
std::string formatDisabledServices(const std::map<std::string, bool>& flags);

// One line's worth of text: control characters are written as escapes, so that a value can never
// start a line of its own (and pass for a "pid = N" line).
std::string printable(const std::string& text);
