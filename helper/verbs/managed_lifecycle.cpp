// The steps every managed lifecycle command ends with: gate, release, reply.

#include "verbs/managed_lifecycle.h"

#include "frame/give_way.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "state/test_crash_points.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "lease_calls/credentialed_calls.h"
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

// Only the version, the generation, the lease and the Whisper demand vary between callers; the
// time limit and both ownership proofs are fixed here, so every change that uses this gate is held
// to the same standard.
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
    // The lease released is the one the gate returns, not the one passed in. If the gate throws,
    // the release below is never reached.
    const auto adopted = waitForManagedHealth(helper, lifecycleGate(manifest, lease, requireLocalWhisper));
    reopenAdmissions(helper, adopted);
}

void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease, const std::optional<std::string>& startingProgress) {
    // The lambda holds `helper` and `candidate` by reference, which is sound because the other
    // overload calls it before returning and does not keep it.
    activateGeneration(helper, candidate, lease, [&] { saveManifest(helper, candidate); }, startingProgress);
}

void activateGeneration(KivControlHelper& helper, const RuntimeManifest& candidate,
                        const std::optional<MaintenanceLease>& lease, const std::function<void()>& saveCandidate,
                        const std::optional<std::string>& startingProgress) {
    // The order matters: manifest, launch agent, load, gate, release. The job must find its new
    // agent file when it is loaded, and admissions reopen only for a server that passed the gate.
    // An exception at any step leaves the earlier ones in place, as nothing is undone here;
    // putting the previous state back falls to the caller.
    saveCandidate();
    crashPointReached(helper, "manifest-saved");
    writeLaunchAgent(helper, candidate);
    crashPointReached(helper, "launch-agent-written");
    if (startingProgress) helper.progress(*startingProgress);
    startService(helper);
    crashPointReached(helper, "service-loaded");
    const auto adopted = waitForManagedHealth(helper, lifecycleGate(candidate, lease));
    crashPointReached(helper, "gate-passed");
    reopenAdmissions(helper, adopted);
    crashPointReached(helper, "lease-released");
}

void startService(const KivControlHelper& helper) {
    // The object needs its name: it lives until the function returns and so covers the load, while
    // an unnamed temporary would be gone before the load began.
    const StretchWithoutGivingWay starting(helper, "starting the server", kLoadServiceSeconds);
    loadService(helper, false);
}

void restartService(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    // The announced longest time is the sum of the three waiting steps below, so a step added here
    // needs its share added too.
    const StretchWithoutGivingWay restarting(helper, "restarting the server",
                                             kUnloadServiceSeconds + kPortsClearTimeoutSeconds + kLoadServiceSeconds);
    unloadService(helper);
    // The old server may still hold its ports after its job is unloaded, and the new one needs
    // them free before it is loaded.
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    writeLaunchAgent(helper, manifest);
    loadService(helper, false);
}

void reopenAdmissions(KivControlHelper& helper, const std::optional<MaintenanceLease>& adopted) {
    const StretchWithoutGivingWay reopening(helper, "reopening the server's admissions", kReleaseSeconds);
    requireMaintenanceRelease(helper, adopted);
}

void keepServerStopped(const KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    const StretchWithoutGivingWay stopping(helper, "stopping the server",
                                           kLaunchctlTimeoutSeconds + kUnloadServiceSeconds + kPortsClearTimeoutSeconds);
    // Disabling comes first because unloading alone does not keep launchd from loading an enabled
    // job again later. A job that is not loaded skips the unload but is still disabled, and the
    // wait for the ports runs either way.
    setServiceEnabled(helper, false);
    if (snapshot.serviceLoaded) unloadService(helper);
    waitForOwnServerToLetGo(helper, kPortsClearTimeoutSeconds);
}

