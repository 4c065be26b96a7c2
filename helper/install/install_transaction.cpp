// The install transaction, step by step: prepare and stage without touching the running server,
// record the switch, drain the old server under a lease, switch the launch agent, prove the
// successor, release, commit, prune. Each step's own work lives with the step's owner.

#include "install/install_transaction.h"

#include <algorithm>
#include <set>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "state/test_crash_points.h"
#include "files/durable_write.h"
#include "lease_calls/ended_receipt.h"
#include "verbs/failed_change.h"
#include "gate/health_gate.h"
#include "in_place/in_place_record.h"
#include "launch/launch_agents.h"
#include "space/lifecycle_room.h"
#include "lease_opening/maintenance_lease_client.h"
#include "pairing/managed_certificates.h"
#include "verbs/managed_lifecycle.h"
#include "verbs/manifest_making.h"
#include "install/npm_staging.h"
#include "state/ownership.h"
#include "pairing/server_config_file.h"
#include "launch/service_loading.h"
#include "launch/stable_helper.h"
#include "state/state_files.h"
#include "verbs/switch_recovery.h"
#include "state/work_folder.h"
#include "install/video_upload_downgrade.h"
#include "text/timestamps.h"

namespace {

constexpr mode_t kInPlaceRecordMode = 0600;

// What the install keeps in memory from its preparation to its end.
struct PreparedInstall {
    // Ownership as it was before anything changed; the drain and the switch act on it.
    OwnershipSnapshot snapshot;
    // "in-place.json" as it was, so that a failed switch can give it back.
    std::optional<std::string> inPlaceBytes;
    RuntimeTransaction transaction;
};

bool authorizes(const MaintenanceLease& receipt, const std::optional<std::string>& generation) {
    const auto& authorized = receipt.authorizedSuccessorGenerations;
    return generation && std::find(authorized.begin(), authorized.end(), *generation) != authorized.end();
}

// A receipt on disk is handed to the candidate as it is, and only a generation it authorizes can
// adopt it and so open the server's admissions again. For any other candidate the switch could only
// fail, so the install stops before it touches anything and says which server opens them; unless
// the running server says the receipts are over, when they are cleared and stand in no one's way.
// Of two receipts, one the candidate can adopt lets it go on: the successor's answer picks the key.
void requireReceiptTheCandidateCanAdopt(KivControlHelper& helper, const RuntimeManifest& candidate,
                                        const std::optional<RuntimeManifest>& previous,
                                        const OwnershipSnapshot& snapshot) {
    const auto receipts = loadMaintenanceReceipts(helper);
    const auto candidateAdopts = [&](const MaintenanceLease& one) { return authorizes(one, candidate.generationID); };
    if (receipts.empty() || std::any_of(receipts.begin(), receipts.end(), candidateAdopts)) return;
    const SettledReceipt settled = settleReceiptsWithServer(helper, snapshot);
    if (settled.decided && !settled.key) return;
    const MaintenanceLease& receipt = settled.key ? *settled.key : receipts.front();
    if (receipt.operationKind != "server_stop") {
        throw HelperError("An interrupted lifecycle change keeps the server's admissions closed for another "
                          "version. Run Reconcile, then try again.");
    }
    if (previous && authorizes(receipt, previous->generationID)) {
        throw HelperError("The server was stopped at " + previous->version +
                          ", and only that version can open its admissions again. Choose Start, then try again.");
    }
    if (const auto& stopped = receipt.sourceServerVersion) {
        throw HelperError("The server was stopped at " + *stopped + ", and only that version can open its admissions "
                          "again. Install " + *stopped + " first, then try again.");
    }
    throw HelperError("The server was stopped while another version ran, and only that version can open its "
                      "admissions again. Install that version first, then try again.");
}

// Everything before the transaction record: checks, staging and the candidate's manifest. The
// running server, the active manifest and the launch agent stay as they are.
PreparedInstall prepare(KivControlHelper& helper, const std::string& requestedVersion,
                        const std::optional<std::string>& workDirectoryOption) {
    helper.ensureDirectories();
    std::optional<std::string> workDirectory = validatedWorkDirectory(workDirectoryOption);
    if (!workDirectory) workDirectory = configuredWorkDirectory(helper);
    PreparedInstall prepared;
    prepared.inPlaceBytes = readBoundedRegularFile(helper.paths().inPlaceURL(), maximumStateFileBytes);
    if (loadTransaction(helper)) throw HelperError("A previous update needs repair before another install can begin.");
    prepared.snapshot = ownershipSnapshot(helper);
    assertAdoptableOwnership(prepared.snapshot, kOwnershipForInstall);

    helper.progress("Resolving npm release…");
    const RegistryRelease release = resolveVersion(helper, requestedVersion);
    requireVideoUploadDowngradeSafe(helper, release.version);
    const GenerationRecord generation = stageGeneration(helper, release.version, release.integrity);

    // A server without certificates or a carried-over token still serves; neither stops the install.
    ensureManagedCerts(helper);
    ensureManagedToken(helper);
    installStableHelper(helper);
    installRecoveryLaunchAgent(helper);
    ensureConfig(helper);

    const auto previous = loadManifest(helper);
    if (!workDirectory && previous) workDirectory = previous->workDirectory;
    RuntimeTransaction& transaction = prepared.transaction;
    transaction.previous = previous;
    transaction.candidate = makeManifest(helper, generation, workDirectory, previous, std::nullopt);
    requireReceiptTheCandidateCanAdopt(helper, transaction.candidate, previous, prepared.snapshot);
    if (prepared.snapshot.launchAgentKind == LaunchAgentKind::knownLegacy) {
        transaction.previousLaunchAgentPlist = launchAgentPlistBytes(helper);
    }
    transaction.phase = transaction_phase::staged;
    transaction.startedAt = timestamps::iso8601UTC(helper.clock().now());
    return prepared;
}

// The change an update makes, in "There is no room to record the switch to server 6.30.1, …".
std::string switchNamed(const RuntimeManifest& candidate) { return "the switch to server " + candidate.version; }

// Closes the running server's admissions under a lease, then marks the switch as begun. A failure
// here clears the record; a lease already granted stays on disk for reconcile to settle against
// the active manifest's server. Without an active manifest only the candidate may take the lease
// over, so the record stays instead: repair then undoes the switch, which has the candidate
// release the lease.
std::optional<MaintenanceLease> drain(KivControlHelper& helper, PreparedInstall& prepared) {
    RuntimeTransaction& transaction = prepared.transaction;
    try {
        // The record of the switch is written once the server has committed the operation: its room
        // is taken now, as the receipt's is before the commit.
        transaction.phase = transaction_phase::switching;
        ReservedDurableFile switchingRoom = reserveRoom(helper, switchNamed(transaction.candidate),
                                                        [&] { return reserveTransaction(helper, transaction); });
        auto lease = acquireMaintenanceLeaseIfNeeded(helper, prepared.snapshot, "server_update",
                                                     authorizedSuccessors(transaction.candidate, transaction.previous));
        saveTransaction(transaction, switchingRoom);
        return lease;
    } catch (const std::exception&) {
        if (transaction.previous || !loadMaintenanceLease(helper)) clearTransaction(helper);
        throw;
    }
}

// Replaces the old server by the candidate and proves it; any failure is the switch's.
void switchToCandidate(KivControlHelper& helper, const PreparedInstall& prepared,
                       const std::optional<MaintenanceLease>& lease) {
    const RuntimeManifest& candidate = prepared.transaction.candidate;
    // Managed from now on, whatever managed it in place before.
    removeInPlace(helper);
    if (prepared.snapshot.serviceLoaded) unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    activateGeneration(helper, candidate, lease, "Starting managed server…");
    assertManagedHTTPS(helper);
}

// Puts the previous runtime back and ends the command with both the restore's and the switch's
// account, also where the restore stopped for want of room or ports (where the server stands
// then); a restore that fails otherwise ends it with its own error and leaves the record for repair.
[[noreturn]] void restoreAfterSwitchFailure(KivControlHelper& helper, const PreparedInstall& prepared,
                                            const std::exception& original) {
    const std::string originalError = original.what();
    helper.progress("Candidate failed; restoring the previous runtime…");
    const SwitchRestore restore = restoreOrSayWhereTheServerStands(helper, prepared.transaction);
    if (restore.restored && prepared.inPlaceBytes) {
        try {
            atomicWriteData(*prepared.inPlaceBytes, helper.paths().inPlaceURL(), kInPlaceRecordMode);
        } catch (const std::exception&) {
            // The restored server runs either way; only in-place management must be chosen again.
        }
    }
    throw HelperError(failedChangeMessage("Update", restore.sentence, originalError));
}

std::set<std::string> generationsToKeep(const RuntimeManifest& candidate) {
    std::set<std::string> keeping{candidate.generationPath};
    for (const GenerationRecord& retained : candidate.retainedGenerations.value_or(std::vector<GenerationRecord>{})) {
        keeping.insert(retained.path);
    }
    return keeping;
}

}  // namespace

void install(KivControlHelper& helper, const std::string& requestedVersion,
             const std::optional<std::string>& workDirectory) {
    PreparedInstall prepared = prepare(helper, requestedVersion, workDirectory);
    // The switch's records are written once the serving server is drained and booted out.
    requireRoomForLifecycleChange(helper, switchNamed(prepared.transaction.candidate), kRoomToCommitAnOperation);
    saveTransaction(helper, prepared.transaction);
    crashPointReached(helper, "staged");

    const auto lease = drain(helper, prepared);
    crashPointReached(helper, "switching");
    try {
        switchToCandidate(helper, prepared, lease);
    } catch (const std::exception& error) {
        restoreAfterSwitchFailure(helper, prepared, error);
    }

    const RuntimeManifest& candidate = prepared.transaction.candidate;
    clearTransaction(helper);
    crashPointReached(helper, "transaction-cleared");
    cleanupGenerations(helper, generationsToKeep(candidate));
    helper.emit(true, "Kiv Glasses Server " + candidate.version + " installed and verified", helper.statusPicture());
}

void installCommand(KivControlHelper& helper, const CommandArguments& args) {
    install(helper, args.option("--version").value_or("latest"), args.textOption("--workdir"));
}

void updateCommand(KivControlHelper& helper) {
    const auto active = loadManifest(helper);
    install(helper, "latest", active ? active->workDirectory : std::nullopt);
}
