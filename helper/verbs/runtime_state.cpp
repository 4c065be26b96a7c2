// Classifies who runs the server from the ownership snapshot and the server's own replies.

#include "verbs/runtime_state.h"

#include <filesystem>

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "server_answers/provider_health.h"
#include "state/state_files.h"

bool inPlaceActive(const KivControlHelper& helper) {
    std::error_code error;
    return std::filesystem::exists(helper.paths().inPlaceURL(), error);
}

RuntimeState classifyRuntimeState(const OwnershipSnapshot& snapshot, const RuntimeStateFacts& facts) {
    using enum RuntimeState;
    const bool listening = !snapshot.allListenerPIDs().empty();
    const LaunchAgentKind kind = snapshot.launchAgentKind;

    // A server of another user answers on the port: whatever answers is not this user's.
    if (snapshot.anotherUserListens) return ownerConflict;
    // An in-place record overrides whatever the snapshot says about the launch agent.
    if (facts.inPlace) {
        if (!listening) return stopped;
        return facts.providersReady ? managedInPlace : managedDegraded;
    }
    if (!listening) {
        if (kind == LaunchAgentKind::knownLegacy) return legacyStopped;
        if (snapshot.serviceLoaded && snapshot.servicePID) return managedDegraded;
        return facts.manifestPresent ? stopped : notInstalled;
    }
    // Someone listens while the helper's job is not loaded: a foreign server, unless it claims the
    // lifecycle contract that only the helper's own server may claim.
    if (!snapshot.serviceLoaded) {
        if (facts.lifecycleContract) return ownerConflict;
        return facts.healthAnswered ? legacyForeground : ownerConflict;
    }
    if (!launchdOwnsListeners(snapshot, kind == LaunchAgentKind::kivControl)) return ownerConflict;
    if (kind == LaunchAgentKind::knownLegacy) return legacyService;
    if (kind != LaunchAgentKind::kivControl) return ownerConflict;
    // Our own server, which nothing would start at the next login: Repair writes its agent again.
    if (snapshot.launchAgentFileLost) return managedDegraded;
    return facts.acceptingAdmissions && facts.providersReady && facts.lifecycleContract ? managedHealthy
                                                                                        : managedDegraded;
}

RuntimeStateFacts runtimeStateFacts(const KivControlHelper& helper, bool inPlace, bool manifestPresent,
                                    const std::optional<nlohmann::json>& maintenance,
                                    const std::optional<nlohmann::json>& health) {
    RuntimeStateFacts facts;
    facts.inPlace = inPlace;
    facts.manifestPresent = manifestPresent;
    facts.lifecycleContract = hasLifecycleContract(maintenance);
    const nlohmann::json* lifecycle = objectMember(maintenance ? &*maintenance : nullptr, "lifecycle");
    facts.acceptingAdmissions = stringMember(lifecycle, "state") == "accepting";
    facts.healthAnswered = health.has_value();
    facts.providersReady = health && !providerCapabilityFailure(helper, health, std::nullopt);
    return facts;
}

RuntimeState runtimeState(const KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                          const std::optional<nlohmann::json>& maintenance,
                          const std::optional<nlohmann::json>& health) {
    return classifyRuntimeState(snapshot, runtimeStateFacts(helper, inPlaceActive(helper),
                                                            loadManifest(helper).has_value(), maintenance, health));
}
