#pragma once
// What a loaded job is: the launch agent keys kiv-launchd honours, and the rules that decide when the
// job starts again.

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// When an exited job is started again ("KeepAlive": a Boolean, or a dictionary whose
// "SuccessfulExit" picks one kind of exit; other dictionary conditions count as always).
enum class KeepAlivePolicy { never, always, afterSuccess, afterFailure };

// How a job's process ended: an exit code, or the signal that terminated it.
struct ExitStatus {
    bool signalled = false;
    int value = 0;

    // What waitid says of an exited child.
    static ExitStatus fromChildInfo(const siginfo_t& info);
    bool successful() const { return !signalled && value == 0; }
    bool operator==(const ExitStatus&) const = default;
};

struct JobDefinition {
    std::string label;
    std::string program;                             // what is executed: "Program", else the first argument
    std::vector<std::string> arguments;              // the argument vector, the program's name included
    std::map<std::string, std::string> environment;  // the property list's own "EnvironmentVariables"
    std::string workingDirectory;
    std::string standardOutPath;
    std::string standardErrorPath;
    bool runAtLoad = false;
    KeepAlivePolicy keepAlive = KeepAlivePolicy::never;
    int throttleInterval = 10;  // seconds between the starts of automatic restarts
    int startInterval = 0;      // seconds between periodic runs; 0 for none
    int exitTimeout = 5;        // seconds between the terminate signal and the kill when stopping
};

// A kept-alive job runs from the moment it is loaded, as with launchd.
bool startsAtLoad(const JobDefinition& job);
bool restartsAfter(KeepAlivePolicy policy, const ExitStatus& exit);
// An exit nobody saw (the job ended while its supervisor was lost) counts as unsuccessful: a job
// kept alive after failures comes back rather than staying down.
bool restartsAfterUnseenExit(KeepAlivePolicy policy);

nlohmann::json toJson(const JobDefinition& job);
JobDefinition jobDefinitionFromJson(const nlohmann::json& json);
nlohmann::json toJson(const ExitStatus& exit);
ExitStatus exitStatusFromJson(const nlohmann::json& json);
