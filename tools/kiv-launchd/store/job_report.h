#pragma once
// The texts of the query verbs, shaped like launchd's so that launchctl parsers read them: "print"
// of a service ("pid = N", "KEY => value" lines), "print" of the domain (its "services" and
// "disabled services" blocks), "list" ("PID\tStatus\tLabel") and "print-disabled"
// ("\"label\" => true").

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "frame/service_target.h"
#include "store/job_record.h"

// A loaded job with the identifier of its process when that process still runs.
struct JobView {
    const JobRecord& record;
    std::optional<pid_t> runningPid;
};

std::string formatServicePrint(const ServiceTarget& target, const JobView& job);
std::string formatJobList(const std::vector<JobView>& jobs);
std::string formatDisabledServices(const std::map<std::string, bool>& flags);
// The domain's "services" block holds one list line per loaded job, indented; its "disabled
// services" block the lines of print-disabled.
std::string formatDomainPrint(const Domain& domain, const std::vector<JobView>& jobs,
                              const std::map<std::string, bool>& disabledFlags);

// One line's worth of text: control characters are written as escapes, so that a value can never
// start a line of its own (and pass for a "pid = N" line).
std::string printable(const std::string& text);
