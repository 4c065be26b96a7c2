#pragma once
// The helper's one road to launchd: launchctl's verbs run through the service manager in the
// user's GUI domain, the queries that read the server job back, and the changes that fail with a
// sentence of their caller's followed by launchctl's own output. Queries are answered in-process
// where the platform's service manager can (ServiceManager::answerReport) and never throw: a run
// that fails to start, times out or exits non-zero reads as not loaded, no value or not disabled.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

#include "frame/command_result.h"
#include "frame/environment.h"

class KivControlHelper;

inline constexpr double kLaunchctlTimeoutSeconds = 20;

// "gui/<uid>", and the server's and the recovery agent's targets in it.
std::string launchDomain(const KivControlHelper& helper);
std::string serviceTarget(const KivControlHelper& helper);
std::string recoveryServiceTarget(const KivControlHelper& helper);

// Runs the service manager with these arguments: output captured, the helper's environment,
// 20 seconds; a report verb the platform's manager answers in-process is not run. A non-zero exit
// status is returned, not thrown; what execute throws passes on.
CommandResult launchctl(const KivControlHelper& helper, const Arguments& arguments);

// Runs launchctl and throws HelperError `failurePrefix` + its output on a non-zero exit status; a
// FullDiskError when that output ends in the full-disk advice (kiv-launchd's state did not fit).
void requireLaunchctl(const KivControlHelper& helper, const Arguments& arguments, const std::string& failurePrefix);
// "bootstrap" of a property list into the user's domain.
void bootstrapService(const KivControlHelper& helper, const std::filesystem::path& plist,
                      const std::string& failurePrefix);
// "bootout" of a service target.
void bootoutService(const KivControlHelper& helper, const std::string& target, const std::string& failurePrefix);
// "kickstart" of a service target; with `killRunning` ("-k") a running instance is stopped first.
void kickstartService(const KivControlHelper& helper, const std::string& target, bool killRunning,
                      const std::string& failurePrefix);
// "enable" or "disable" of the server's target; throws "launchd could not enable Kiv: " + output
// (or "disable").
void setServiceEnabled(const KivControlHelper& helper, bool enabled);

// "print" of the server's target; nothing when the run throws. The exit status is not judged.
std::optional<CommandResult> servicePrint(const KivControlHelper& helper);
// What one "print" of the server's target shows: a job is loaded unless print says it cannot find
// it (exit status 113); a print that fails otherwise (the job state locked too long, a boot that
// cannot be told) leaves the job loaded, its record still there. Its process identifier is read
// from the output whatever the status.
struct ServiceReading {
    bool loaded = false;
    std::optional<pid_t> pid;
};
ServiceReading readService(const KivControlHelper& helper);
// The same reading of a print already made (nothing: the print could not run).
ServiceReading readService(const std::optional<CommandResult>& print);

bool serviceLoaded(const KivControlHelper& helper);
std::optional<pid_t> servicePID(const KivControlHelper& helper);
bool recoveryServiceLoaded(const KivControlHelper& helper);
// "print" of the recovery agent's target while the job is loaded: its program and how its last run
// ended; nothing when it is not loaded or the print could not run.
std::optional<CommandResult> recoveryServicePrint(const KivControlHelper& helper);
// One variable of the environment the loaded server job runs with: what launchd holds, not what
// the property list on disk says.
std::optional<std::string> loadedEnvironmentValue(const KivControlHelper& helper, const std::string& key);
// Whether launchd records the server's (the recovery agent's) label as disabled in the user's domain.
bool serviceDisabled(const KivControlHelper& helper);
bool recoveryServiceDisabled(const KivControlHelper& helper);

// The server job's print and the two domain facts shown beside it, read at one moment.
struct DomainReading {
    // The server job's print; nothing when the domain lists no such job (it is not loaded) or the
    // print could not run.
    std::optional<CommandResult> serverPrint;
    bool serverDisabled = false;
    bool recoveryLoaded = false;
};
// One "print" of the user's domain answers which jobs are loaded and which are disabled, and the
// server job is printed too only when it is loaded, for its process and environment: one or two
// service manager runs where asking each question on its own takes three. A service manager that
// cannot print its domain is asked each question on its own.
DomainReading readDomain(const KivControlHelper& helper);
