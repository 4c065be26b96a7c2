#pragma once
// Starts one run of a job: a detached process in its own session (so its process identifier is also
// its process group), with the job's environment, working folder and log files.

#include <string>
#include <vector>

#include <sys/types.h>

#include "logs/job_logs.h"
#include "store/job_record.h"

// The exit status of a run that could not become the job (EX_CONFIG), as launchd's.
inline constexpr int configurationErrorStatus = 78;

struct JobLaunch {
    std::string executable;                // resolved path
    std::vector<std::string> arguments;    // argv
    std::vector<std::string> environment;  // "NAME=value"
    std::string workingDirectory;          // "/" when the job names none, as launchd does
    std::string standardOutPath;           // appended to (openJobLogs); the null device when empty
    std::string standardErrorPath;
};

// A program without a slash is looked up in the job's own PATH, not in ours.
JobLaunch prepareLaunch(const JobRecord& record);

// The new process's identifier, or -1 when it could not be forked; its standard output and error
// go to `logs` (the null device for a log not open). A run whose working folder or program is
// unusable writes the reason to its error log and exits with `configurationErrorStatus`.
pid_t startJobProcess(const JobLaunch& launch, const JobLogs& logs);
