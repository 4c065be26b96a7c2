// The in-place road of an environment change.

#include "settings/in_place_environment_change.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "in_place/in_place_change.h"
#include "settings/restarted_server_verifiers.h"

namespace {

// Two states pass: no listener with no loaded job, or listeners that belong to the loaded launchd
// job. The snapshot is returned so that the caller chooses its road from the same view that passed
// these checks.
OwnershipSnapshot requireOwnedOrSilent(const KivControlHelper& helper, const EnvironmentChange& change) {
    OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    const bool listening = !snapshot.allListenerPIDs().empty();
    // Without this refusal the caller would take a loaded job with no listener for a stopped
    // server and promise that the change applies at the next start.
    if (!listening && snapshot.serviceLoaded) {
        throw HelperError("The adopted server is loaded but not healthy. Repair it before changing " +
                          lowercaseLabel(change.operationLabel) + ".");
    }
    if (listening && (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false))) {
        throw HelperError(change.operationLabel + " refused because launchd does not own the active listeners.");
    }
    return snapshot;
}

// Every value already loaded in the running job, and no removed key still there.
bool alreadyActive(const KivControlHelper& helper, const EnvironmentChange& change) {
    for (const auto& [key, value] : change.values) {
        // An absent key gives an empty optional, which differs from every value, so a key that is
        // not loaded counts as not active.
        if (loadedEnvironmentValue(helper, key) != value) return false;
    }
    for (const std::string& key : change.removingKeys) {
        if (loadedEnvironmentValue(helper, key)) return false;
    }
    return true;
}

}  // namespace

AppliedChange applyInPlaceProviderEnvironment(KivControlHelper& helper, const EnvironmentChange& change) {
    const std::string& label = change.operationLabel;
    refuseLeftoverInPlaceChange(helper, lowercaseLabel(label));
    if (!adoptedAgentIsCanonical(helper)) {
        throw HelperError("Manage in place must be completed before changing " + lowercaseLabel(label) + ".");
    }
    const PropertyListDictionary agent = recognisedAdoptedAgent(helper);
    const OwnershipSnapshot snapshot = requireOwnedOrSilent(helper, change);
    // Built before the record is staged, so a refused key throws while the agent and the state
    // files are still untouched.
    const std::string candidate = adoptedAgentBytes(agent, changedEnvironment(adoptedEnvironment(agent), change));
    const AdoptedServerIdentity identity = adoptedServerIdentity(helper);
    // The record has to exist before the agent is rewritten: a change interrupted in between is
    // then found by the leftover check at the top of the next call.
    const InPlaceConfigurationTransaction record = stageInPlaceChange(helper, candidate, snapshot, identity, std::nullopt);
    const auto verify = [&] { return verifyChange(RestartedServerVerifiers(helper), change); };

    // The agent is rewritten even when the running job already holds the values, because the file
    // on disk may differ from what launchd loaded earlier.
    const bool active = alreadyActive(helper, change);
    if (active || snapshot.allListenerPIDs().empty()) {
        std::optional<std::string> effectiveTier;
        restoringAdoptedAgentOnFailure(helper, record, label, [&] {
            writeAdoptedAgent(helper, candidate);
            // The proof runs inside the guarded step, so a failed proof is handled like a failed
            // write. When nothing is active there is no server to ask, and the tier stays empty.
            if (active) effectiveTier = verify();
        });
        clearInPlaceConfigurationTransaction(helper);
        if (!active) return appliedChange(helper, label + " saved and will apply when your server starts");
        if (runsBalancedFallback(change, effectiveTier)) {
            return appliedChange(helper, balancedFallbackMessage(false));
        }
        return appliedChange(helper, label + " is already active");
    }
    // Without a complete identity no restart is attempted: the running server keeps its old
    // environment, since launchd hands a job its variables only when it starts it.
    if (!identity.complete()) {
        // A failed write leaves the staged record for reconcile.
        writeAdoptedAgent(helper, candidate);
        clearInPlaceConfigurationTransaction(helper);
        return appliedChange(helper, label + " saved to your LaunchAgent. This legacy server cannot prove idle state, so "
                                             "restart it when no work is active to apply it.");
    }
    // Only a listening, launchd-owned server with a complete identity and values not yet loaded
    // gets here. The proof is passed in because it has to run against the restarted server.
    const auto effectiveTier = restartAdoptedServer(helper, record, snapshot, label, verify);
    if (runsBalancedFallback(change, effectiveTier)) {
        return appliedChange(helper, balancedFallbackMessage(true));
    }
    return appliedChange(helper, label + " applied and the adopted server was verified");
}
