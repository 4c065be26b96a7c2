#pragma once
// Loading and unloading jobs, the steps that bootstrap, submit, bootout and remove share, and the
// look-up of a loaded job that the other verbs start from.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/launchd_failure.h"
#include "frame/service_target.h"
#include "supervisor/command_context.h"

// What loadJob throws when the label is loaded already, so that a caller for whom another's load is
// as good as its own (the login step) can tell it from a failure.
class JobAlreadyLoaded : public LaunchdFailure {
public:
    explicit JobAlreadyLoaded(const LaunchdFailure& failure) : LaunchdFailure(failure) {}
};

// Starts the job's supervisor and waits until it has made the job's first start (when the job starts
// at load). Throws verbFailure(failurePrefix, ...) when the label is loaded already (as
// JobAlreadyLoaded), is disabled (a submitted job has no disabled state), or the supervisor does not
// come up.
void loadJob(const CommandContext& context, JobRecord record, const std::string& failurePrefix);

// Stops the job and its supervisor and forgets the job; false when it is not loaded.
bool unloadJob(const CommandContext& context, const std::string& label);

// The loaded job, after giving a new supervisor to every job of this boot whose supervisor was
// lost and forgetting the jobs of earlier boots; absent when not loaded.
std::optional<JobRecord> findLoadedJob(const CommandContext& context, const std::string& label);

// Every loaded job, after the same care, in label order.
std::vector<JobRecord> allLoadedJobs(const CommandContext& context);

// launchctl's answer for a label that is not loaded (exit status 113).
LaunchdFailure serviceNotFound(const CommandContext& context, const std::string& label);

// Polls `condition` every few milliseconds until it holds (true) or `timeout` passes (false).
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
