// Assembles the status reply: the inputs, the keys built from them, then the groups that later
// steps merge over them in a fixed order.

#include "status/status_report.h"

#include "frame/kiv_control_helper.h"
#include "frame/service_manager.h"
#include "json/reply_members.h"
#include "launch/launch_agents.h"
#include "launch/recovery_check.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "server_answers/provider_health.h"
#include "server_answers/runtime_proof.h"
#include "state/state_files.h"
#include "state/work_folder.h"
#include "server_folders/context_roots.h"
#include "status/agent_readiness.h"
#include "server_folders/configured_folders.h"
#include "status/learning_summary.h"
#include "status/meeting_status.h"
#include "verbs/runtime_state.h"
#include "status/server_features.h"
#include "pairing/server_text_redaction.h"
#include "status/status_key_groups.h"
#include "status/status_inputs.h"

namespace {

void mergeInto(nlohmann::json& details, const nlohmann::json& group) {
    for (const auto& [key, value] : group.items()) details[key] = value;
}

// The provider check is made only for a server the helper manages: its own or an adopted one.
std::optional<std::string> managedFailure(const KivControlHelper& helper, const StatusInputs& inputs) {
    if (inputs.snapshot.launchAgentKind != LaunchAgentKind::kivControl && !inputs.inPlace) return std::nullopt;
    return managedHealthFailure(helper, inputs.healthResponse, std::nullopt);
}

bool transactionPending(const KivControlHelper& helper) {
    return loadTransaction(helper).has_value() || loadInPlaceConfigurationTransaction(helper).has_value();
}

// The server runs as far as the user is told when it answers health and is the one this Kiv
// Control works with: never a listener that conflicts with its own, and, once it has installed a
// server, never one listening without its job (a server started by hand after a Stop). Where it
// installed none, the server the user runs is theirs to use.
bool usersServerRuns(const StatusInputs& inputs, RuntimeState state) {
    if (!inputs.running() || state == RuntimeState::ownerConflict) return false;
    return !(inputs.manifest && state == RuntimeState::legacyForeground);
}

// The server is stopped only until the login step loads its job (a reboot or a logout before it has
// run): the user wants it running, no change of it is under way, its agent lies on disk, enabled
// and not loaded, nothing listens, and nothing keeps the next login from loading the agents.
bool startsAtLogin(const KivControlHelper& helper, const StatusInputs& inputs, bool changePending) {
    if (changePending || inputs.inPlace || !inputs.manifest || effectiveDesiredState(*inputs.manifest) != "running") {
        return false;
    }
    const OwnershipSnapshot& snapshot = inputs.snapshot;
    if (snapshot.serviceLoaded || inputs.serviceDisabled || !snapshot.allListenerPIDs().empty()) return false;
    return snapshot.launchAgentKind == LaunchAgentKind::kivControl && !agentsLoadProblemAtNextLogin(helper.home());
}

nlohmann::json ownershipKeys(const KivControlHelper& helper, const StatusInputs& inputs, RuntimeState state,
                             bool managedContract) {
    const OwnershipSnapshot& snapshot = inputs.snapshot;
    const std::set<pid_t> listeners = snapshot.allListenerPIDs();  // ascending
    const bool changePending = transactionPending(helper);
    return {
        {"installed", inputs.manifest.has_value()},
        {"serviceLoaded", snapshot.serviceLoaded},
        {"running", usersServerRuns(inputs, state)},
        {"managedContract", managedContract},
        {"maintenanceContractVersion", receivedMember(inputs.maintenanceObject(), "contractVersion")},
        {"ownershipVerified", launchdOwnsListeners(snapshot, true)},
        {"ownerConflict", state == RuntimeState::ownerConflict},
        // The conflict's cause, when it is a program of another user of this computer: the app says
        // so in the helper's words and offers no step of its own that could not free the port.
        {"portsHeldByAnotherUser", snapshot.anotherUserListens},
        {"launchAgentKind", rawValue(snapshot.launchAgentKind)},
        {"managedInPlace", inputs.inPlace},
        {"servicePID", orNull(snapshot.servicePID)},
        {"listenerPIDs", nlohmann::json(std::vector<pid_t>(listeners.begin(), listeners.end()))},
        {"serviceDisabled", inputs.serviceDisabled},
        {"startsAtLogin", startsAtLogin(helper, inputs, changePending)},
        {"recoveryInstalled", recoveryLaunchAgentValid(helper)},
        {"recoveryLoaded", inputs.recoveryLoaded},
        // Loaded is not running: why the loaded job's minute's check cannot run, where it cannot.
        {"recoveryCannotRun", orNull(inputs.recoveryLoaded ? recoveryCheckCannotRun(helper) : std::nullopt)},
        {"transactionPending", changePending},
    };
}

nlohmann::json folderKeys(const KivControlHelper& helper, const StatusInputs& inputs) {
    const std::optional<std::string> workDirectory = configuredWorkDirectory(helper);
    const std::optional<std::string> active = workFolderNamedBy(inputs.loadedValue);
    const auto library = configuredMeetingsDirectoryInspection(inputs.environments);
    const ContextRootResolution roots = contextRootResolution(helper, inputs.environments);
    return {
        {"workDirectory", orNull(workDirectory)},
        {"activeWorkDirectory", orNull(active)},
        {"workDirectoryPending", inputs.snapshot.serviceLoaded && workDirectory && active != workDirectory},
        {"operationsDirectory", library ? nlohmann::json(library->path) : nullptr},
        {"meetingLibraryLayout", library ? library->layout : "standalone"},
        {"meetingLibraryCount", library ? library->meetingCount : 0},
        {"meetingLibraryWarning", library ? orNull(library->warning) : nullptr},
        {"contextScriptsDirectory", orNull(configuredContextScriptsDirectory(inputs.environments))},
        {"contextFilesDirectory", orNull(configuredContextFilesDirectory(inputs.environments))},
        {"contextResolvedRoot", orNull(roots.resolved)},
        {"contextCandidateRoots", roots.candidates},
        {"contextSuggestedRoot", orNull(roots.suggested)},
        {"dormantBridgeScripts", orNull(dormantBridgeScriptsDirectory(inputs.manifest, inputs.environments))},
    };
}

// The 101 keys of the first assembly: no key is set twice among the groups.
nlohmann::json firstAssembly(const KivControlHelper& helper, const StatusInputs& inputs) {
    const RuntimeState state = classifyRuntimeState(
        inputs.snapshot,
        runtimeStateFacts(helper, inputs.inPlace, inputs.manifest.has_value(), inputs.maintenance, inputs.health));
    const bool managedContract = hasLifecycleContract(inputs.maintenance);

    nlohmann::json details = ownershipKeys(helper, inputs, state, managedContract);
    details["runtimeState"] = rawValue(state);
    mergeInto(details, versionKeys(inputs, managedFailure(helper, inputs), lastProofSummaryLine(helper)));
    mergeInto(details, contextKeys(inputs));
    mergeInto(details, maintenanceActivityKeys(inputs, managedContract));
    mergeInto(details, serverCapabilityKeys(inputs));
    mergeInto(details, speechKeys(inputs));
    mergeInto(details, folderKeys(helper, inputs));
    mergeInto(details, serverFeatureFields(inputs));
    return details;
}

}  // namespace

nlohmann::json statusDetails(const KivControlHelper& helper) { return statusDetailsOf(helper, gatherStatusInputs(helper)); }

nlohmann::json statusDetailsOf(const KivControlHelper& helper, const StatusInputs& inputs) {
    nlohmann::json details = firstAssembly(helper, inputs);

    // Later groups replace same-named keys, in this order.
    mergeInto(details, meetingSyncStatusFields(helper, inputs.health));
    // The pending-batch scan lists no meetings; the key stays, as the empty list the application
    // would read for a missing one.
    if (!details.contains("meetingSyncMeetings")) details["meetingSyncMeetings"] = nlohmann::json::array();
    mergeInto(details, meetingLifecycleStatusFields(inputs.health));
    applyIdleMeetingWorkOverlay(details);
    details["unsavedCaptures"] =
        integerValuedMember(objectMember(inputs.healthObject(), "unsaved_captures"), "count").value_or(0);
    mergeInto(details, agentCliStatusFields(inputs.health));
    // Without force the Cursor tool starts at most once per cache period.
    mergeInto(details, cursorStatusFields(helper, false));
    mergeInto(details, learningStatusDetails(enrichLearningWithNeedsYou(helper, inputs.context)));
    details["ownerName"] = orNull(profileOwnerName(helper, inputs.loadedValue));
    // Nothing in the status is cut, so masking the whole at the end masks each text whole.
    ServerTextRedaction(helper).apply(details);
    return details;
}

