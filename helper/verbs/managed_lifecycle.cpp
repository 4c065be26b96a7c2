// The steps every managed lifecycle command ends with: gate, release, reply.

#include "verbs/managed_lifecycle.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "state/test_crash_points.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "state/state_files.h"

namespace {

constexpr double kGateTimeoutSeconds = 60;

}  // namespace

RuntimeManifest requireInstalledManifest(const KivControlHelper& helper) {
    auto manifest = loadManifest(helper);
    if (!manifest) throw HelperError("Install the managed server first.");
    return *manifest;
}

ManagedHealthExpectation lifecycleGate(const RuntimeManifest& manifest, const std::optional<MaintenanceLease>& lease,
                                       bool requireLocalWhisper) {
    return ManagedHealthExpectation{
        .expectedVersion = manifest.version,
        .expectedGenerationID = manifest.generationID,
        .inheritedLease = lease,
        .timeout = kGateTimeoutSeconds,
        .requireDirectOwnership = true,
        .requireTransactionalProof = true,
        .requireLocalWhisper = requireLocalWhisper,
    };
}

void proveAndReopen(KivControlHelper& helper, const RuntimeManifest& manifest,
                    const std::optional<MaintenanceLease>& lease, bool requireLocalWhisper) {
    const auto adopted = waitForManagedHealth(helper, lifecycleGate(manifest, lease, requireLocalWhisper));
    requireMaintenanceRelease(helper, adopted);
}

void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease, const std::optional<std::string>& startingProgress) {
    activateGeneration(helper, candidate, lease, [&] { saveManifest(helper, candidate); }, startingProgress);
}

void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease, const std::function<void()>& saveCandidate,
                        const std::optional<std::string>& startingProgress) {
    saveCandidate();
    crashPointReached(helper, "manifest-saved");
    writeLaunchAgent(helper, candidate);
    crashPointReached(helper, "launch-agent-written");
    if (startingProgress) helper.progress(*startingProgress);
    loadService(helper, false);
    crashPointReached(helper, "service-loaded");
    const auto adopted = waitForManagedHealth(helper, lifecycleGate(candidate, lease));
    crashPointReached(helper, "gate-passed");
    requireMaintenanceRelease(helper, adopted);
    crashPointReached(helper, "lease-released");
}

void keepServerStopped(const KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    setServiceEnabled(helper, false);
    if (snapshot.serviceLoaded) unloadService(helper);
    waitForOwnServerToLetGo(helper, kPortsClearTimeoutSeconds);
}

