#pragma once
// One change of the server's environment as a setting command hands it to an apply routine: the
// keys to set and remove, the name the user reads, and the proofs the restarted server owes
// beyond the ones its written keys call for. What both apply routines share lives here too: the
// allow-list check, the verifiers a change runs, and the reply of a finished change.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "server_folders/meetings_library.h"

class KivControlHelper;
class RestartedServerVerifiers;

struct EnvironmentChange {
    std::map<std::string, std::string> values{};
    std::set<std::string> removingKeys{};
    // The setting as the user reads it ("Background jobs off"); every sentence of the change
    // begins with it.
    std::string operationLabel;
    std::optional<MeetingsDirectoryInspection> requiredMeetingLibrary{};
    bool requireContextProof = false;
    std::optional<bool> requiredThreadAttach{};
};

// What a finished change answers: its sentence and the status report taken after it.
struct AppliedChange {
    std::string message;
    nlohmann::json details;
};

// `environment` with the change's removals and then its values applied. Throws "Unsupported
// environment key removal: <key>" or "Unsupported environment key: <key>" for a key outside the
// allow-list, before anything is written.
std::map<std::string, std::string> changedEnvironment(std::map<std::string, std::string> environment,
                                                      const EnvironmentChange& change);

// Runs, in a fixed order, the verifier of each written key that has one, then the thread-attach,
// meetings-library and Memory and Threads proofs the change asks for. The effective transcription
// tier when the tier was written. The first failing verifier's error passes on.
std::optional<std::string> verifyChange(const RestartedServerVerifiers& verifiers, const EnvironmentChange& change);

// A requested Max tier that the server runs as Balanced, as the verifiers reported it.
bool runsBalancedFallback(const EnvironmentChange& change, const std::optional<std::string>& effectiveTier);

// The reply when a requested Max tier runs Balanced: "is saved" when no restart was needed.
std::string balancedFallbackMessage(bool restarted);

// The label as it stands inside a sentence.
std::string lowercaseLabel(const std::string& label);


// Ok, the message and the status report read now.
AppliedChange appliedChange(const KivControlHelper& helper, std::string message);

// Ends a setting command with the change's reply.
void emitAppliedChange(const KivControlHelper& helper, const AppliedChange& change);
