// The leased and the legacy restart of an adopted server, each with its recovery.

#include "in_place/in_place_restart.h"

#include <functional>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "gate/health_gate.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_launchd.h"
#include "launch/launchd_control.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "state/state_files.h"

namespace {

// Who the server says it is; a leased restart needs both to recognise the same server coming back.
struct ServerIdentity {
    std::string version;
    std::string generationID;
};

// An unanswered status, or one without either string, gives nothing, and restartInPlace then takes
// the legacy path. Half an identity counts as none, because the leased restart matches on both
// parts.
std::optional<ServerIdentity> reportedIdentity(const KivControlHelper& helper) {
    const auto status = maintenanceStatus(helper);
    if (!status) return std::nullopt;
    auto version = stringMember(&*status, "serverVersion");
    auto generation = stringMember(&*status, "generationId");
    if (!version || !generation) return std::nullopt;
    return ServerIdentity{*version, *generation};
}

// The returned snapshot dates from before the restart touches anything. Its service PID is what
// requireReplacedProcess later compares against, so it must not be taken again after the bootout.
OwnershipSnapshot requireVerifiedOwnership(const KivControlHelper& helper) {
    OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.launchAgentKind != LaunchAgentKind::knownLegacy || !snapshot.serviceLoaded ||
        !launchdOwnsListeners(snapshot, false)) {
        throw HelperError("The adopted server lacks verified LaunchAgent ownership.");
    }
    return snapshot;
}

// An unknown prior process makes any process afterwards a new one.
void requireReplacedProcess(const KivControlHelper& helper, std::optional<pid_t> prior, const std::string& sentence) {
    // With a prior PID of 410, a current 410 or no process at all throws, while 512 passes. An
    // empty prior never equals a PID that is present.
    const auto current = servicePID(helper);
    if (!current || current == prior) throw HelperError(sentence);
}

// After a failed step: load the job again when launchd dropped it, then let `settle` wait for the
// server when it is loaded. Nothing here may hide the first failure, so every error is swallowed.
void recoverAfterFailedRestart(const KivControlHelper& helper, const std::function<void()>& settle) {
    if (!serviceLoaded(helper)) {
        try {
            strictBootstrapInPlace(helper);
        } catch (const std::exception&) {
        }
    }
    // launchd is asked again because the bootstrap's own error was swallowed. Without a loaded
    // job, settling would only wait for a server that cannot answer.
    if (!serviceLoaded(helper)) return;
    try {
        settle();
    } catch (const std::exception&) {
    }
}

// The restart and its recovery share this expectation and differ only in the lease and the proof
// they pass. Version and generation stay those read before the bootout, since a restart must bring
// back the same server.
ManagedHealthExpectation successorOf(const ServerIdentity& identity, std::optional<MaintenanceLease> lease,
                                     bool requireTransactionalProof) {
    return {
        .expectedVersion = identity.version,
        .expectedGenerationID = identity.generationID,
        .inheritedLease = std::move(lease),
        .timeout = kInPlaceHealthTimeoutSeconds,
        .requireDirectOwnership = false,
        .requireTransactionalProof = requireTransactionalProof,
        .requireLocalWhisper = true,
    };
}

void leasedRestart(KivControlHelper& helper, const OwnershipSnapshot& snapshot, const ServerIdentity& identity) {
    // The same generation must come back, so it is the only successor the drain admits.
    const auto lease = acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_restart", {identity.generationID});
    // The lease is taken before this block, so a refused lease passes on with its own error and
    // starts no recovery: nothing has been unloaded yet.
    try {
        strictBootoutInPlace(helper);
        strictBootstrapInPlace(helper);
        // A server at 6.15.2 is asked for the proof; one at 6.15.1 is not, and would otherwise
        // fail a restart that went well.
        const bool proof = versionAtLeast(identity.version, kTransactionalProofMinimumVersion);
        const auto adopted = waitForManagedHealth(helper, successorOf(identity, lease, proof));
        // Checked before the release, so that a healthy answer from the old process does not
        // complete the restart. A throw here leads into the recovery below.
        requireReplacedProcess(helper, snapshot.servicePID, "launchd did not replace the prior server process.");
        requireMaintenanceRelease(helper, adopted);
    } catch (const std::exception& failure) {
        recoverAfterFailedRestart(helper, [&] {
            // The receipt is read from disk again, since the failed step may have come before or
            // after the release. The proof is no longer asked for: recovery only has to get the
            // same version and generation serving.
            const auto adopted =
                waitForManagedHealth(helper, successorOf(identity, loadMaintenanceLease(helper), false));
            if (adopted) requireMaintenanceRelease(helper, adopted);
        });
        // Thrown even when the recovery succeeded, so a server that is running again still ends
        // the command as a failed restart.
        throw HelperError(std::string("Restart failed and recovery was attempted: ") + failure.what());
    }
    helper.emit(true, "Your server was restarted and verified", helper.statusPicture());
}

// Without an identity there is no lease to hand over and no generation to match, so a healthy
// answer and a changed PID are the whole evidence of success.
void legacyRestart(const KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    helper.progress("Restarting the confirmed-idle legacy server…");
    try {
        strictBootoutInPlace(helper);
        strictBootstrapInPlace(helper);
        if (!waitForInPlaceHealth(helper, kInPlaceHealthTimeoutSeconds)) {
            // Caught just below, where it starts the recovery and becomes the end of the longer
            // sentence.
            throw HelperError("the replacement server did not report healthy in time");
        }
        requireReplacedProcess(helper, snapshot.servicePID, "launchd did not replace the prior server process");
    } catch (const std::exception& failure) {
        // The result of this wait is ignored: it gives the reloaded server time to come up, and
        // the first failure is reported either way.
        recoverAfterFailedRestart(helper, [&] { waitForInPlaceHealth(helper, kInPlaceHealthTimeoutSeconds); });
        throw HelperError(std::string("Legacy restart failed and recovery was attempted: ") + failure.what());
    }
    helper.emit(true, "Your self-managed server was restarted and the LaunchAgent folder is active",
                helper.statusPicture());
}

}  // namespace

void restartInPlace(KivControlHelper& helper) {
    const OwnershipSnapshot snapshot = requireVerifiedOwnership(helper);
    // The identity is asked for only after ownership is verified, and while the old server is
    // still running, as it could not answer once booted out.
    if (const auto identity = reportedIdentity(helper)) {
        leasedRestart(helper, snapshot, *identity);
    } else {
        legacyRestart(helper, snapshot);
    }
}
