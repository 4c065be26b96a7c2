// The drain lease as the helper opens it: commit a credentialed maintenance operation on the
// running server (or resume the one a receipt on disk names), and have the successor adopt it with
// its receipt saved.

#include "lease_opening/maintenance_lease_client.h"

#include <cctype>
#include <set>

#include "encoding/digests.h"
#include "encoding/secure_random.h"
#include "files/full_disk.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/json_body.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "launch/recovery_check.h"
#include "lease_calls/credentialed_calls.h"
#include "lease_calls/ended_receipt.h"
#include "lease_calls/server_kept_closed_error.h"
#include "server_answers/drain_wait.h"
#include "server_answers/maintenance_status.h"
#include "space/lifecycle_room.h"
#include "state/state_files.h"
#include "state/test_crash_points.h"
#include "text/timestamps.h"
#include "unrecorded/unrecorded_operation.h"

namespace {

constexpr const char* kSameBootKind = "same_boot_maintenance";
constexpr const char* kStopKind = "server_stop";
constexpr int kSameBootLifetimeSeconds = 120;
constexpr int kDrainTimeoutSeconds = 15;

constexpr const char* kCommitRefused = "The server refused to commit the credentialed maintenance gate.";
// The server answered, but not with the operation of the receipt on this computer nor with one it
// holds instead: one still starting has not read it yet.
constexpr const char* kUnconfirmedReceipt =
    "The server did not confirm the maintenance operation of the receipt on this computer, so nothing was "
    "changed. Wait a minute for the server to finish starting, then try again.";

// Where the server stands when a receipt is on disk and another user's program holds its ports:
// whatever was begun let go of them, and the minute's check finishes it once they are free.
std::string notRunningBesideAnotherUser(const KivControlHelper& helper) {
    return "The Kiv server is not running while that program holds its ports: once it lets them go, " +
           byTheMinutesCheck(helper, "brings it back", "choose Repair Managed Runtime") + ".";
}

// What the user reads the change as, in "There is no room to record the stop, …".
std::string changeNamed(const std::string& operationKind) {
    if (operationKind == kStopKind) return "the stop";
    if (operationKind == "server_update") return "the update";
    if (operationKind == "server_rollback") return "the rollback";
    if (operationKind == kSameBootKind) return "the maintenance";
    return "the restart";
}

// The room of the commit, taken before the server is asked: checked in every folder the change
// writes to, and the receipt's own file reserved where it will live. Refused, nothing has changed.
ReservedDurableFile reserveRoomToCommit(const KivControlHelper& helper, const std::string& change) {
    requireRoomForLifecycleChange(helper, change, kRoomToRecordACommit);
    return reserveRoom(helper, change, [&] { return reserveMaintenanceReceipt(helper); });
}

// `text` with its first letter a capital, to begin a sentence.
std::string capitalised(std::string text) {
    if (!text.empty()) text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}

// The failure of the save as a clause: its sentence without the closing full stop.
std::string asAClause(std::string said) {
    while (!said.empty() && (said.back() == '.' || said.back() == ' ')) said.pop_back();
    return said;
}

[[noreturn]] void throwKeptClosed(const std::string& said, const std::string& change) {
    throw ServerKeptClosedError(said + " The server keeps its admissions closed for " + change +
                                ", and the receipt that opens them could not be saved on this computer. Kiv Control "
                                "kept what it needs to make it: once ~/.kiv-glasses takes writes again, try again.");
}

// What a receipt's save that the home held up past the bound says, where a failed save says its error.
constexpr const char* kSaveHeldUp = "~/.kiv-glasses did not take the receipt of the operation in time.";

// The server committed `lease` at `committedAt` and its receipt could not be saved
// (`unrecorded/unrecorded_operation.h`): returns once it was saved after all; throws once it was
// ended (the change was not made, and the sentence says how the server was opened) or, where it
// could be neither, naming it.
void settleOperationNotRecorded(KivControlHelper& helper, const MaintenanceLease& lease, const ReceiptSave& save,
                                const std::string& change, const std::exception& failure, double committedAt) {
    const std::string said = failure.what();
    switch (settleUnrecordedOperation(helper, lease, save, committedAt)) {
    case UnrecordedOutcome::saved:
        return;
    case UnrecordedOutcome::ended: {
        clearAskedOperation(helper);
        if (isFullDisk(failure)) refuseForWantOfRoom(helper, change, fullDiskAdviceOf(failure));
        // A cross-boot operation was ended through a restart of the server, a same-boot one released.
        const std::string opened = lease.scope == "cross_boot"
                                       ? "Kiv Control restarted the server to open its admissions again"
                                       : "Kiv Control opened the server's admissions again";
        throw HelperError(capitalised(change) + " was not made: its receipt could not be saved on this computer (" +
                          asAClause(said) + "), so " + opened +
                          ". The server is running; try again once ~/.kiv-glasses takes writes.");
    }
    case UnrecordedOutcome::neither:
        break;
    }
    throwKeptClosed(said, change);
}

// The first save of the receipt, bounded as its retries are: on to the change once it is saved;
// a failed save settled as above; a save the home held up past the bound leaves the server closed.
void saveTheCommittedReceipt(KivControlHelper& helper, const MaintenanceLease& lease, ReservedDurableFile room,
                             const std::string& change, double committedAt) {
    const ReceiptSave save(helper, lease, std::move(room));
    const std::optional<bool> saved = firstSaveWithinTheBound(helper, save, committedAt);
    if (saved == true) return;
    if (!saved) throwKeptClosed(kSaveHeldUp, change);
    try {
        std::rethrow_exception(save.lastFailure());
    } catch (const std::exception& failure) {
        settleOperationNotRecorded(helper, lease, save, change, failure, committedAt);
    }
}

// Keeps the operation about to be asked for until its receipt is saved (`loadAskedOperation`):
// refused for want of room like the reservation, nothing changed yet. The server's version stays
// out: it is the server's own text, of any length, and the note takes the one block the room check
// counts for it whatever the server calls itself (a receipt made from it asks the server again).
void noteAskedOperation(const KivControlHelper& helper, const MaintenanceLease& asked, const std::string& change) {
    MaintenanceLease note = asked;
    note.sourceServerVersion.reset();
    try {
        saveAskedOperation(helper, note);
    } catch (const std::exception& failure) {
        if (isFullDisk(failure)) refuseForWantOfRoom(helper, change, fullDiskAdviceOf(failure));
        throw;
    }
}

// The generations that may adopt the operation: each once, no empty ones, in ascending order.
std::vector<std::string> exactSuccessors(const std::vector<std::string>& given) {
    std::set<std::string> unique;
    for (const auto& generation : given) {
        if (!generation.empty()) unique.insert(generation);
    }
    return {unique.begin(), unique.end()};
}

// `leaseId` when it is a string (even an empty one), else `lease.id` when that is a string.
std::optional<std::string> committedLeaseIdentifier(const nlohmann::json& reply) {
    if (auto leaseId = stringMember(&reply, "leaseId")) return leaseId;
    return stringMember(objectMember(&reply, "lease"), "id");
}

// The lease the server granted for `asked` without the answer reaching the helper; nothing when it
// holds no such operation or does not answer.
std::optional<std::string> leaseGrantedUnanswered(const KivControlHelper& helper, const MaintenanceLease& asked) {
    const auto status = maintenanceStatus(helper);
    return status ? leaseNamedFor(*status, asked) : std::nullopt;
}

// A receipt is on disk: the operation it names still holds the server, perhaps a restarted one.
MaintenanceLease resumeReceipt(KivControlHelper& helper, const MaintenanceLease& receipt,
                               const OwnershipSnapshot& snapshot) {
    if (snapshot.allListenerPIDs().empty()) return receipt;

    const auto status = maintenanceStatus(helper, receipt);
    if (!status || !hasLifecycleContract(*status) || !maintenanceOperationMatches(*status, receipt)) {
        // An operation of its own that no receipt here holds stays until its receipt comes back.
        const auto unheld =
            status && hasLifecycleContract(*status) ? unheldOperationClause(helper, *status) : std::nullopt;
        throw HelperError(unheld ? "Nothing was changed: " + *unheld : kUnconfirmedReceipt);
    }
    MaintenanceIdentity identity;
    try {
        identity = maintenanceIdentity(*status);
    } catch (const HelperError&) {
        throw HelperError(kUnconfirmedReceipt);
    }
    if (identity.bootId != receipt.bootId || identity.generationId != receipt.generationId) {
        // The server started again since the receipt was written and carried the operation over.
        const MaintenanceLease refreshed = updatedOperation(receipt, identity);
        saveMaintenanceLease(helper, refreshed);
        return refreshed;
    }
    return waitForRestartProof(helper, receipt);
}

// Nothing is committed yet: close the running server's admissions under a new operation.
MaintenanceLease commitNewOperation(KivControlHelper& helper, const OwnershipSnapshot& snapshot,
                                    const std::string& operationKind,
                                    const std::vector<std::string>& successorGenerations) {
    // Another user's program is no server of this user's to commit anything on, and says so.
    refuseBesideAnotherUsersProgram(snapshot);
    if (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        // Named for what was asked: a stop stops the server, every other operation restarts it.
        throw HelperError(std::string(operationKind == kStopKind ? "Stop" : "Restart") +
                          " refused because listener ownership cannot be verified.");
    }
    const auto status = maintenanceStatus(helper);
    if (!hasLifecycleContract(status)) {
        throw HelperError(
            "The running server lacks the rev4 credentialed maintenance contract required for safe lifecycle "
            "changes.");
    }
    // A server that holds an operation commits no other, and the note of the one it holds (whose
    // receipt may never have been saved) stays as it is.
    if (objectMember(objectMember(&*status, "lifecycle"), "operation")) throwServerRefusal(helper, kCommitRefused);
    const MaintenanceIdentity identity = maintenanceIdentity(*status);

    const bool sameBoot = operationKind == kSameBootKind;
    MaintenanceLease lease;
    lease.operationKind = operationKind;
    lease.scope = sameBoot ? "same_boot" : "cross_boot";
    lease.postcondition = sameBoot ? "same_boot_idle" : "authorized_successor_adopted";
    lease.authorizedSuccessorGenerations = exactSuccessors(successorGenerations);
    if (!sameBoot && lease.authorizedSuccessorGenerations.empty()) {
        throw HelperError("Cross-boot maintenance requires exact authorized successor generations.");
    }
    lease.nonce = randomMaintenanceNonce();
    lease.operationId = randomUUID();
    lease.nonceSha256 = tokenDigest(lease.nonce);

    nlohmann::json drain = {{"authorizedSuccessorGenerations", lease.authorizedSuccessorGenerations},
                            {"bootId", identity.bootId},
                            {"generationId", identity.generationId},
                            {"serverInstanceId", identity.serverInstanceId},
                            {"nonceSha256", lease.nonceSha256},
                            {"operationId", lease.operationId},
                            {"operationKind", lease.operationKind},
                            {"postcondition", lease.postcondition},
                            {"scope", lease.scope}};
    if (sameBoot) drain["ttlMs"] = kSameBootLifetimeSeconds * 1000;

    lease.serverInstanceId = identity.serverInstanceId;
    lease.sourceBootId = identity.bootId;
    lease.sourceGenerationId = identity.generationId;
    lease.bootId = identity.bootId;
    lease.generationId = identity.generationId;
    if (auto version = stringMember(&*status, "serverVersion"); version && !version->empty()) {
        lease.sourceServerVersion = std::move(*version);
    }
    if (sameBoot) {
        lease.expiresAt = timestamps::secondsSince2001(helper.clock().now()) + kSameBootLifetimeSeconds;
    }

    const auto token = tokenIfReadable(helper);
    if (!token) throw HelperError(kCommitRefused);
    const std::string change = changeNamed(operationKind);
    ReservedDurableFile receiptRoom = reserveRoomToCommit(helper, change);
    noteAskedOperation(helper, lease, change);
    HTTPRequestOptions options;
    options.method = "POST";
    options.token = *token;
    options.body = jsonBody(drain);
    options.timeout = kDrainTimeoutSeconds;
    pausePointReached(helper, "commit-asked");
    // The server commits within the request: the retry's bound is counted from here.
    const double committedAt = helper.clock().uptime();
    const auto response = localServerRequest(helper, "/api/maintenance/drain", options);
    auto leaseId = response && response->status == 200 && response->body ? committedLeaseIdentifier(*response->body)
                                                                          : std::nullopt;
    // No answer may still be a commit the server made (an answer lost on a busy machine): its status
    // then names the lease it granted for the operation asked, and the change goes on with it.
    if (!response) leaseId = leaseGrantedUnanswered(helper, lease);
    if (!leaseId || leaseId->empty()) {
        // The note stays for a commit that no answer told of, and goes with a refusal the server answered.
        if (response) clearAskedOperation(helper);
        throwServerRefusal(helper, kCommitRefused);
    }
    lease.id = *leaseId;
    crashPointReached(helper, "commit-answered");
    // On disk before the wait, so that a drain that never finishes leaves the receipt for Repair.
    saveTheCommittedReceipt(helper, lease, std::move(receiptRoom), change, committedAt);
    clearAskedOperation(helper);
    crashPointReached(helper, "lease-saved");
    return waitForRestartProof(helper, lease);
}

}  // namespace

std::optional<MaintenanceLease> acquireMaintenanceLeaseIfNeeded(KivControlHelper& helper,
                                                                const std::optional<OwnershipSnapshot>& snapshot,
                                                                const std::string& operationKind,
                                                                const std::vector<std::string>& successorGenerations) {
    const OwnershipSnapshot owners = snapshot ? *snapshot : ownershipSnapshot(helper);
    if (const auto receipt = loadMaintenanceLease(helper)) {
        if (!operationReceiptIsUsable(*receipt, helper.clock().now())) {
            clearMaintenanceLease(helper);
            throw HelperError("A stale same-boot maintenance receipt was cleared. Retry the operation.");
        }
        // Only this user's server is asked which receipt is the key: another user's program on the
        // ports would be asked for this user's operation, and no server of this user's runs.
        refuseBesideAnotherUsersProgram(owners, notRunningBesideAnotherUser(helper));
        // The running server says which receipt is the key; one it has ended stands in no one's way,
        // and a new operation is committed.
        const SettledReceipt settled = settleReceiptsWithServer(helper, owners);
        if (!settled.decided) return resumeReceipt(helper, *receipt, owners);
        if (settled.key) return resumeReceipt(helper, *settled.key, owners);
    }
    if (owners.allListenerPIDs().empty()) return std::nullopt;
    return commitNewOperation(helper, owners, operationKind, successorGenerations);
}

MaintenanceLease adoptMaintenanceOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                           const nlohmann::json& status) {
    const MaintenanceLease adopted = requestAdoption(helper, lease, status);
    try {
        saveMaintenanceLease(helper, adopted);
    } catch (const FullDiskError&) {
        // The successor holds the operation whether or not its receipt reached the disk, and the
        // release that follows needs no room: tearing down a candidate that passed its proofs for
        // a restore that would meet the same full disk would leave nothing serving. The receipt on
        // disk still names the operation, so a run stopped before the release can still end it.
        helper.progress("The disk is full, so the receipt of the adopted operation was kept in memory only.");
    }
    return adopted;
}
