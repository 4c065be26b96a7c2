// The work folder's two roads.

#include "settings/work_folder_change.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"
#include "state/state_files.h"
#include "state/work_folder.h"
#include "in_place/in_place_change.h"
#include "settings/managed_switch.h"
#include "settings/setting_road.h"
#include "verbs/runtime_state.h"

namespace {

// Validates a folder and records it on one of two roads: a new manifest run through the managed
// switch, or a rewritten launch agent for an adopted server. The in-place road stages a record
// before it writes, then decides from the loaded folder, the listeners and the server's identity
// whether to restart. Each way of saving without a restart clears that record once the agent is
// written.
constexpr const char* kLabel = "Work folder";
constexpr const char* kSubject = "the work folder";

// Accepts two states only: listeners that belong to a loaded launchd job, or no listeners and no
// loaded job. The snapshot is returned so that the caller decides on the same facts that were
// checked here.
OwnershipSnapshot requireAdoptedOwnership(const KivControlHelper& helper) {
    OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.launchAgentKind != LaunchAgentKind::knownLegacy) {
        throw HelperError("The adopted LaunchAgent shape changed; folder selection was not applied.");
    }
    const bool listening = !snapshot.allListenerPIDs().empty();
    if (listening && (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false))) {
        throw HelperError("Folder selection refused because launchd does not own the active listeners.");
    }
    // A loaded job without listeners is neither running nor stopped, so it is refused rather than
    // treated as a stopped server.
    if (!listening && snapshot.serviceLoaded) {
        throw HelperError("The adopted server is loaded but not healthy. Repair it before changing the work folder.");
    }
    return snapshot;
}

// The folder the loaded job works in now.
std::optional<std::string> loadedWorkDirectory(const KivControlHelper& helper) {
    return workFolderNamedBy([&](const std::string& key) { return loadedEnvironmentValue(helper, key); });
}

// Writes the candidate without a restart and ends the change; a failed write leaves the staged
// record for reconcile.
AppliedChange savedWithoutRestart(const KivControlHelper& helper, const std::string& candidate, std::string message) {
    // The agent is written before the record is cleared. In the other order a failed write would
    // leave nothing to reconcile from.
    writeAdoptedAgent(helper, candidate);
    clearInPlaceConfigurationTransaction(helper);
    return appliedChange(helper, std::move(message));
}

}  // namespace

std::string inPlaceCandidatePlist(const KivControlHelper& helper, const std::string& folder) {
    const PropertyListDictionary agent = recognisedAdoptedAgent(helper);
    // Starts from the agent's existing environment, so variables other than the two folder keys
    // are carried over.
    auto environment = adoptedEnvironment(agent);
    environment["KIV_WORKDIR"] = folder;
    environment["DIROR_EROREZE_REDUVUV"] = folder;
    return adoptedAgentBytes(agent, environment);
}

AppliedChange applyManagedWorkDirectory(KivControlHelper& helper, const std::string& folder,
                                        const RuntimeManifest& current) {
    const ManagedSwitch managedSwitch{
        .label = kLabel,
        .repairSubject = kSubject,
        .stagedPhase = transaction_phase::workDirectoryStaged,
        .switchingPhase = transaction_phase::workDirectorySwitching,
        .candidate =
            [&] {
                RuntimeManifest candidate = current;
                candidate.workDirectory = folder;
                // A manifest without a provider environment starts from an empty map; otherwise
                // the existing entries stay and only the folder key is replaced.
                auto environment = current.providerEnvironment.value_or(std::map<std::string, std::string>{});
                environment["DIROR_EROREZE_REDUVUV"] = folder;
                candidate.providerEnvironment = environment;
                return candidate;
            },
        .verify = [] { return std::optional<std::string>(); },
    };
    // Without a restart the folder is saved but not yet in use, and the reply must say so.
    if (!runManagedSwitch(helper, current, managedSwitch).serverRestarted) {
        return appliedChange(helper, "Work folder saved and will apply on the next Start");
    }
    return appliedChange(helper, "Work folder applied and the managed server was verified");
}

AppliedChange applyInPlaceWorkDirectory(KivControlHelper& helper, const std::string& folder) {
    // Leftover changes, the agent's shape and ownership are all checked before anything is staged,
    // so a refusal here adds no record of its own.
    refuseLeftoverInPlaceChange(helper, kSubject);
    if (!adoptedAgentIsCanonical(helper)) {
        throw HelperError("Manage in place must be completed before changing this LaunchAgent.");
    }
    const OwnershipSnapshot snapshot = requireAdoptedOwnership(helper);
    const std::string candidate = inPlaceCandidatePlist(helper, folder);
    const AdoptedServerIdentity identity = adoptedServerIdentity(helper);
    // Staged before the first write to the agent, so an interrupted change leaves a trace.
    const InPlaceConfigurationTransaction record = stageInPlaceChange(helper, candidate, snapshot, identity, folder);

    // The order of these cases matters. A folder already loaded needs no restart, whatever the
    // server can say about itself; next comes a server that is not listening, and only a listening
    // one is judged by its identity.
    if (loadedWorkDirectory(helper) == folder) {
        return savedWithoutRestart(helper, candidate, "Work folder saved and already active");
    }
    if (snapshot.allListenerPIDs().empty()) {
        return savedWithoutRestart(helper, candidate, "Work folder saved and will apply when your server starts");
    }
    if (!identity.statusAnswered) {
        return savedWithoutRestart(helper, candidate,
                                   "Work folder saved to your LaunchAgent. This legacy server cannot prove idle state, "
                                   "so restart it when no work is active to apply the folder.");
    }
    // The server answered but its identity is incomplete. The agent has not been written yet, so
    // dropping the record is all the undoing needed before refusing.
    if (!identity.complete()) {
        clearInPlaceConfigurationTransaction(helper);
        throw HelperError("The adopted server lacks the lifecycle identity required for a safe folder reload.");
    }
    restartAdoptedServer(helper, record, snapshot, kLabel, [] { return std::optional<std::string>(); });
    return appliedChange(helper, "Work folder applied to your LaunchAgent and the server was verified");
}

void setWorkDirectory(KivControlHelper& helper, const CommandArguments& args) {
    // An empty result means there is no usable folder; other refusals are thrown by the validation
    // itself.
    const auto folder = validatedWorkDirectory(requiredArgument(args, "missing work directory"));
    if (!folder) throw HelperError("Selected work folder does not exist.");
    if (const auto manifest = loadManifest(helper)) {
        emitAppliedChange(helper, applyManagedWorkDirectory(helper, *folder, *manifest));
    } else if (inPlaceActive(helper)) {
        emitAppliedChange(helper, applyInPlaceWorkDirectory(helper, *folder));
    } else {
        throw HelperError("Choose Manage in place first. Kiv Control will not rewrite an unadopted LaunchAgent.");
    }
}
