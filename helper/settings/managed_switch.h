#pragma once
// The transaction every setting change of the managed server goes through: the record of the
// change is on disk before anything else changes, a running server is drained through a lease
// before it stops, manifest and launch agent are rewritten from the candidate, the server comes
// back, passes the health gate and proves the setting, and any failure once the switch began puts
// the previous manifest and launch agent back. A server the user stopped is not started: the
// candidate waits for the next Start. A crash point follows each persisted step.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/runtime_records.h"

class KivControlHelper;

struct ManagedSwitch {
    // The setting as the user reads it: "<label> change refused …", "<label> change failed. …".
    std::string label;
    // What the Repair refusal names: "A previous runtime change needs Repair before <subject> can change."
    std::string repairSubject;
    std::string_view stagedPhase;
    std::string_view switchingPhase;
    // The candidate manifest; built once no earlier change is pending, and may refuse.
    std::function<RuntimeManifest()> candidate;
    // The restarted server's proof of the setting, run after the health gate; the effective
    // transcription tier when there is one.
    std::function<std::optional<std::string>()> verify;
};

struct ManagedSwitchOutcome {
    // False when the user had stopped the server: the change waits for the next Start.
    bool serverRestarted = false;
    std::optional<std::string> effectiveTier{};
};

// Throws the Repair refusal, the candidate's refusal, the ownership refusal, the lease's errors
// (the record removed, nothing changed), or "<label> change failed. <restore> Original error:
// <error>" once the switch began; a failed restore throws its own error and leaves the record.
ManagedSwitchOutcome runManagedSwitch(KivControlHelper& helper, const RuntimeManifest& current,
                                      const ManagedSwitch& change);
