// Restart rules of a job and its stored JSON form.

#include "store/job_definition.h"

#include <sys/wait.h>

#include "frame/stored_integer.h"

namespace {

// Decides when a job starts, at load and after an exit, and converts jobs and exit statuses to and
// from JSON. One table of policy names serves both directions, so that what is written can be read
// back. The restart rules rest on ExitStatus, which keeps an exit code apart from a signal number.
const std::map<KeepAlivePolicy, std::string>& keepAliveNames() {
    static const std::map<KeepAlivePolicy, std::string> names = {{KeepAlivePolicy::never, "never"},
                                                                 {KeepAlivePolicy::always, "always"},
                                                                 {KeepAlivePolicy::afterSuccess, "afterSuccess"},
                                                                 {KeepAlivePolicy::afterFailure, "afterFailure"}};
    return names;
}

KeepAlivePolicy keepAliveFromName(const std::string& name) {
    for (const auto& [policy, policyName] : keepAliveNames()) {
        if (policyName == name) return policy;
    }
    // A name outside the table reads as never, which leaves the job without automatic restarts.
    return KeepAlivePolicy::never;
}

}  // namespace

ExitStatus ExitStatus::fromChildInfo(const siginfo_t& info) {
    // si_status holds the signal number for a killed or dumped child and the exit code for one
    // that exited: exit code 9 gives {false, 9}, death by SIGKILL gives {true, 9}.
    return ExitStatus{info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED, info.si_status};
}

bool startsAtLoad(const JobDefinition& job) { return job.runAtLoad || job.keepAlive != KeepAlivePolicy::never; }

bool restartsAfterUnseenExit(KeepAlivePolicy policy) {
    return policy == KeepAlivePolicy::always || policy == KeepAlivePolicy::afterFailure;
}

// An end by signal is never successful: {true, 15} restarts a job under afterFailure but not under
// afterSuccess.
bool restartsAfter(KeepAlivePolicy policy, const ExitStatus& exit) {
    switch (policy) {
    case KeepAlivePolicy::never: return false;
    case KeepAlivePolicy::always: return true;
    case KeepAlivePolicy::afterSuccess: return exit.successful();
    case KeepAlivePolicy::afterFailure: return !exit.successful();
    }
    return false;
}

nlohmann::json toJson(const JobDefinition& job) {
    // The keys must match those jobDefinitionFromJson asks for. A policy missing from the name
    // table makes at() throw.
    return {{"label", job.label},
            {"program", job.program},
            {"arguments", job.arguments},
            {"environment", job.environment},
            {"workingDirectory", job.workingDirectory},
            {"standardOutPath", job.standardOutPath},
            {"standardErrorPath", job.standardErrorPath},
            {"runAtLoad", job.runAtLoad},
            {"keepAlive", keepAliveNames().at(job.keepAlive)},
            {"throttleInterval", job.throttleInterval},
            {"startInterval", job.startInterval},
            {"exitTimeout", job.exitTimeout}};
}

JobDefinition jobDefinitionFromJson(const nlohmann::json& json) {
    // Every key is required: at() throws for a missing one, so the defaults of JobDefinition never
    // fill a gap in stored JSON.
    JobDefinition job;
    job.label = json.at("label").get<std::string>();
    job.program = json.at("program").get<std::string>();
    job.arguments = json.at("arguments").get<std::vector<std::string>>();
    job.environment = json.at("environment").get<std::map<std::string, std::string>>();
    job.workingDirectory = json.at("workingDirectory").get<std::string>();
    job.standardOutPath = json.at("standardOutPath").get<std::string>();
    job.standardErrorPath = json.at("standardErrorPath").get<std::string>();
    job.runAtLoad = json.at("runAtLoad").get<bool>();
    job.keepAlive = keepAliveFromName(json.at("keepAlive").get<std::string>());
    job.throttleInterval = storedInteger<int>(json.at("throttleInterval"));
    job.startInterval = storedInteger<int>(json.at("startInterval"));
    job.exitTimeout = storedInteger<int>(json.at("exitTimeout"));
    return job;
}

// The object has one key, whose name carries the signalled flag: {"signal": 9} or {"code": 0}.
nlohmann::json toJson(const ExitStatus& exit) { return {{exit.signalled ? "signal" : "code", exit.value}}; }

ExitStatus exitStatusFromJson(const nlohmann::json& json) {
    if (json.contains("signal")) return ExitStatus{true, storedInteger<int>(json.at("signal"))};
    return ExitStatus{false, storedInteger<int>(json.at("code"))};
}
