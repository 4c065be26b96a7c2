// Undoing a failed generation switch, committing one whose candidate already came up healthy, and
// pruning the generations and staging leftovers that nothing keeps any more.

#include "verbs/switch_recovery.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

#include "frame/give_way.h"
#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "files/full_disk.h"
#include "server_answers/drain_wait.h"
#include "generations/generation_verification.h"
#include "gate/health_gate.h"
#include "launch/launch_agents.h"
#include "launch/launchd_control.h"
#include "launch/recovery_check.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "verbs/managed_lifecycle.h"
#include "state/ownership.h"
#include "server_answers/provider_health.h"
#include "launch/service_loading.h"
#include "state/state_files.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRestorePortsTimeoutSeconds = 8;
// The bootout of one server, its ports clearing and the load of the other.
constexpr double kSwitchServiceSeconds = kUnloadServiceSeconds + kRestorePortsTimeoutSeconds + kLoadServiceSeconds;
constexpr double kRestoreHealthTimeoutSeconds = 60;
constexpr int kCommitHealthTimeoutSeconds = 12;
constexpr auto kStagingLifetime = std::chrono::seconds(86400);

void ignoringFailure(auto&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // Best effort: what is left is harmless and the next install or repair tidies it.
    }
}

// Only a folder inside the generations folder may be deleted: the record is plain text on disk, so a
// damaged candidate path ("…/generations/../..") must never reach anything else.
bool liesInsideGenerations(const KivControlHelper& helper, const std::string& path) {
    const std::string prefix = helper.paths().generations().string() + "/";
    const std::string normal = fs::path(path).lexically_normal().string();
    return path.starts_with(prefix) && normal.starts_with(prefix) && normal.size() > prefix.size();
}

// Whether the server that committed the operation still runs: its drain must end in the restart
// proof before the process is replaced.
bool committingServerStillRuns(const std::optional<nlohmann::json>& status, const MaintenanceLease& receipt) {
    return status && stringMember(&*status, "bootId") == receipt.sourceBootId;
}

// A first install that found a managed server serving without an active record drained it under an
// operation that only the candidate may take over. Dropping the receipt would leave that operation
// committed on the server for good, closing the admissions of every server started later; so the
// candidate comes up (unless it already serves), adopts the operation and releases it, before it is
// removed. Neither the proof nor local Whisper is asked of it, as it serves no one afterwards. When
// it cannot come up, this throws, and the record and the receipt stay for the next repair.
void handDrainToCandidate(KivControlHelper& helper, const RuntimeManifest& candidate, const MaintenanceLease& receipt) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    const auto status =
        snapshot.allListenerPIDs().empty() ? std::nullopt : maintenanceStatus(helper, receipt);
    const bool candidateServes = status && candidate.generationID && !committingServerStillRuns(status, receipt) &&
                                 stringMember(&*status, "generationId") == candidate.generationID;
    if (!candidateServes) {
        if (committingServerStillRuns(status, receipt)) waitForRestartProof(helper, receipt);
        const StretchWithoutGivingWay switching(helper, "restarting the server", kSwitchServiceSeconds);
        if (snapshot.serviceLoaded) unloadService(helper);
        waitForPortsClear(helper, kRestorePortsTimeoutSeconds);
        writeLaunchAgent(helper, candidate);
        loadService(helper, false);
    }
    ManagedHealthExpectation gate = lifecycleGate(candidate, receipt, false);
    gate.requireTransactionalProof = false;
    reopenAdmissions(helper, waitForManagedHealth(helper, gate));
}

// Case A: no managed generation came before, so put back what was there and remove the candidate.
std::string restoreWithoutPrevious(KivControlHelper& helper, const RuntimeTransaction& transaction,
                                   const OwnershipSnapshot& snapshot) {
    const HelperPaths& paths = helper.paths();
    if (snapshot.serviceLoaded) unloadService(helper);
    ignoringFailure([&] { waitForPortsClear(helper, kRestorePortsTimeoutSeconds); });

    if (const auto& legacyBytes = transaction.previousLaunchAgentPlist) {
        // Put back, never loaded: the legacy server stays stopped as adoption left it.
        restoreLaunchAgentPlist(helper, *legacyBytes);
    } else if (launchAgentKind(helper) == LaunchAgentKind::kivControl) {
        std::error_code ignored;
        fs::remove(paths.plistURL(), ignored);
        ignoringFailure([&] { fsyncDirectory(paths.plistURL().parent_path()); });
    }

    std::error_code ignored;
    fs::remove(paths.manifestURL(), ignored);
    ignoringFailure([&] { fsyncDirectory(paths.runtimeRoot()); });
    if (liesInsideGenerations(helper, transaction.candidate.generationPath)) {
        fs::remove_all(transaction.candidate.generationPath, ignored);
    }

    clearTransaction(helper);
    return legacyPlistMessage(transaction.previousLaunchAgentPlist.has_value());
}

// Case B: the previous managed generation goes back in place and must prove itself again.
std::string restorePrevious(KivControlHelper& helper, const RuntimeTransaction& transaction,
                            const OwnershipSnapshot& snapshot) {
    const RuntimeManifest& previous = *transaction.previous;
    const auto lease = acquireMaintenanceLeaseIfNeeded(helper, snapshot, "server_update",
                                                       authorizedSuccessors(previous, transaction.candidate));
    // From the bootout of the candidate to the load of the previous server, nothing stops halfway.
    std::optional<StretchWithoutGivingWay> switching(std::in_place, helper, "restoring the previous server",
                                                     kSwitchServiceSeconds);
    if (serviceLoaded(helper)) unloadService(helper);
    ignoringFailure([&] { waitForPortsClear(helper, kRestorePortsTimeoutSeconds); });

    verifyGeneration(helper, currentGenerationRecord(previous));
    saveManifest(helper, previous);
    writeLaunchAgent(helper, previous);

    if (previous.desiredState == "stopped") {
        // The user had stopped this server: keep it stopped, with its receipt. The operation stays
        // committed on the server until a successor adopts and releases it, and Start is that
        // successor only while it holds the receipt; without it the server would never open again.
        setServiceEnabled(helper, false);
        clearTransaction(helper);
        return "The previous stopped server " + previous.version + " configuration was restored.";
    }

    loadService(helper, false);
    switching.reset();
    // The proof is not asked of the server being restored: it ran before, and refusing it would
    // leave no server at all.
    const auto adopted = waitForManagedHealth(helper, ManagedHealthExpectation{
                                                          .expectedVersion = previous.version,
                                                          .expectedGenerationID = previous.generationID,
                                                          .inheritedLease = lease,
                                                          .timeout = kRestoreHealthTimeoutSeconds,
                                                          .requireDirectOwnership = true,
                                                          .requireTransactionalProof = false,
                                                          .requireLocalWhisper = true,
                                                      });
    reopenAdmissions(helper, adopted);
    clearTransaction(helper);
    return "The previous server " + previous.version + " was restored and verified.";
}

// Whether the candidate is already serving as the committed managed server would.
bool candidateRunsHealthy(KivControlHelper& helper, const RuntimeManifest& candidate) {
    if (!candidate.generationID) return false;
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.launchAgentKind != LaunchAgentKind::kivControl || !snapshot.serviceLoaded ||
        snapshot.allListenerPIDs().empty() || !launchdOwnsListeners(snapshot, true)) {
        return false;
    }
    const auto status = maintenanceStatus(helper);
    if (!status || !admissionsOpen(*status)) return false;
    if (stringMember(&*status, "serverVersion") != candidate.version) return false;
    if (stringMember(&*status, "generationId") != candidate.generationID) return false;

    HTTPRequestOptions options;
    options.timeout = kCommitHealthTimeoutSeconds;
    return !managedHealthFailure(helper, localServerRequest(helper, "/api/health", options), std::nullopt);
}

bool modifiedBefore(const fs::path& entry, std::chrono::system_clock::time_point cutOff) {
    struct stat attributes {};
    // An entry whose date cannot be read is treated as new and kept.
    if (::lstat(entry.c_str(), &attributes) != 0) return false;
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(attributes.st_mtim.tv_sec) + std::chrono::nanoseconds(attributes.st_mtim.tv_nsec)));
    return modified < cutOff;
}

// The folder's entries, hidden ones included; nothing when it cannot be listed.
std::optional<std::vector<fs::path>> entriesOf(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        entries.push_back(entry->path());
    }
    if (error) return std::nullopt;
    return entries;
}

// A disk that fills during a switch, or another user's program that takes the ports, stops the
// restore too, most often with nothing serving. The record stays and nothing was half written, so
// once `remedy` is done the recovery check (every minute) or Repair finishes the restore: the
// sentence says where the server stands, why, and what brings it back.
std::string restoreStopped(const KivControlHelper& helper, bool somethingServes, const std::string& cause,
                           const std::string& remedy) {
    return std::string(somethingServes ? "The server that runs now could not be restored as it was"
                                       : "The server is not running: it could not be restored") +
           ", as " + cause + ". " + remedy + ": " +
           byTheMinutesCheck(helper, "then restores it", "choose Repair Managed Runtime") + ".";
}

// Whether any process listens on the server's ports; no when even that cannot be told.
bool somethingListens(KivControlHelper& helper) {
    try {
        return !ownershipSnapshot(helper).allListenerPIDs().empty();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::vector<std::string> authorizedSuccessors(const std::optional<RuntimeManifest>& first,
                                              const std::optional<RuntimeManifest>& second) {
    std::vector<std::string> generations;
    for (const auto* manifest : {&first, &second}) {
        if (*manifest && (*manifest)->generationID) generations.push_back(*(*manifest)->generationID);
    }
    return generations;
}

std::string restoreAfterFailedSwitch(KivControlHelper& helper, const RuntimeTransaction& transaction) {
    try {
        if (transaction.previous) return restorePrevious(helper, transaction, ownershipSnapshot(helper));
        if (const auto receipt = loadMaintenanceLease(helper)) {
            handDrainToCandidate(helper, transaction.candidate, *receipt);
        }
        return restoreWithoutPrevious(helper, transaction, ownershipSnapshot(helper));
    } catch (const AnotherUsersPortsError& refusal) {
        // Whatever listens is that user's: no server of this user's can run beside it.
        throw RestoreStoppedError(restoreStopped(helper, false, anotherUsersPortsClause(refusal.httpPort),
                                                 "Ask that user to stop it"));
    } catch (const std::exception& error) {
        if (!isFullDisk(error)) throw;
        // A disk out of files is mended by removing files, however much space is free.
        const bool outOfFiles = fullDiskAdviceOf(error) == kNoNewFileAdvice;
        const char* cause = outOfFiles ? "no new file can be made on this computer's disk"
                                       : "there is not enough free space on this computer";
        throw RestoreStoppedError(restoreStopped(helper, somethingListens(helper), cause,
                                                 outOfFiles ? "Remove some files" : "Free some space"));
    }
}

SwitchRestore restoreOrSayWhereTheServerStands(KivControlHelper& helper, const RuntimeTransaction& transaction) {
    try {
        return {restoreAfterFailedSwitch(helper, transaction), true};
    } catch (const RestoreStoppedError& stopped) {
        return {stopped.what(), false};
    }
}

std::optional<std::string> commitHealthyCandidateIfPresent(KivControlHelper& helper,
                                                           const RuntimeTransaction& transaction) {
    const RuntimeManifest& candidate = transaction.candidate;
    if (!candidateRunsHealthy(helper, candidate)) return std::nullopt;

    const auto active = loadManifest(helper);
    if (!active || active->generationPath != candidate.generationPath || active->version != candidate.version) {
        saveManifest(helper, candidate);
        writeLaunchAgent(helper, candidate);
    }
    clearMaintenanceLease(helper);
    clearTransaction(helper);
    return "Interrupted update recovered: managed server " + candidate.version +
           " was already healthy and is now committed.";
}

void cleanupGenerations(const KivControlHelper& helper, const std::set<std::string>& keeping) {
    const auto generations = entriesOf(helper.paths().generations());
    if (!generations) return;
    std::error_code ignored;
    for (const fs::path& entry : *generations) {
        if (!keeping.contains(entry.string())) fs::remove_all(entry, ignored);
    }

    const auto staging = entriesOf(helper.paths().stagingRoot());
    if (!staging) return;
    const auto cutOff = helper.clock().now() - kStagingLifetime;
    for (const fs::path& entry : *staging) {
        if (modifiedBefore(entry, cutOff)) fs::remove_all(entry, ignored);
    }
}
