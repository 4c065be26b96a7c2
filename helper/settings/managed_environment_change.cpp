// The managed road of an environment change.

#include "settings/managed_environment_change.h"

#include "frame/kiv_control_helper.h"
#include "settings/managed_switch.h"
#include "settings/restarted_server_verifiers.h"

// Supplies only what is particular to an environment change, the labels, phases, candidate and
// proof; runManagedSwitch decides when each is used.
AppliedChange applyManagedProviderEnvironment(KivControlHelper& helper, const EnvironmentChange& change,
                                              const RuntimeManifest& current) {
    // Both functions capture by reference, which holds because runManagedSwitch calls them before
    // it returns and the switch does not outlive this call.
    const ManagedSwitch managedSwitch{
        .label = change.operationLabel,
        .repairSubject = lowercaseLabel(change.operationLabel),
        .stagedPhase = transaction_phase::providerEnvironmentStaged,
        .switchingPhase = transaction_phase::providerEnvironmentSwitching,
        .candidate =
            [&] {
                // The change goes into a copy, since the current manifest is also recorded as the
                // previous state that a failed switch returns to.
                RuntimeManifest candidate = current;
                candidate.providerEnvironment = changedEnvironment(current.providerEnvironment.value_or(std::map<std::string, std::string>{}), change);
                return candidate;
            },
        .verify = [&] { return verifyChange(RestartedServerVerifiers(helper), change); },
    };
    const ManagedSwitchOutcome outcome = runManagedSwitch(helper, current, managedSwitch);
    // Tested first because a server that was not restarted never ran the proof, so its outcome
    // carries no effective tier to judge.
    if (!outcome.serverRestarted) return appliedChange(helper, change.operationLabel + " saved and will apply on the next Start");
    if (runsBalancedFallback(change, outcome.effectiveTier)) return appliedChange(helper, balancedFallbackMessage(true));
    return appliedChange(helper, change.operationLabel + " applied and the managed server was verified");
}
