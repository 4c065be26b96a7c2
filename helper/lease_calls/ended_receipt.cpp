// Judging the receipts on this computer by the server's answer: keeping the one it holds, clearing
// those it has ended.

#include "lease_calls/ended_receipt.h"

#include "frame/helper_error.h"
#include "lease_calls/server_kept_closed_error.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "server_answers/provider_health.h"
#include "state/state_files.h"

namespace {

constexpr int kHealthTimeoutSeconds = 12;
// What a refusal may add to its command's time to ask why the server keeps its admissions closed.
constexpr double kLostReceiptQuestionSeconds = 3;

bool answersHealthy(const KivControlHelper& helper, std::optional<double> deadlineUptime) {
    HTTPRequestOptions options;
    options.timeout = kHealthTimeoutSeconds;
    options.deadlineUptime = deadlineUptime;
    return !managedHealthFailure(helper, localServerRequest(helper, "/api/health", options), std::nullopt);
}

// The server the active manifest names, by the version and generation it reports; without a manifest
// (a server adopted in place) launchd's ownership alone identifies it.
bool answersAsTheActiveServer(const KivControlHelper& helper, const nlohmann::json& status) {
    const auto manifest = loadManifest(helper);
    return !manifest || reportsTheManifestsServer(status, *manifest);
}

// The clause naming the receipt the server waits for, when launchd's job serves with its admissions
// closed for an operation that no receipt on this computer holds.
std::optional<std::string> lostReceiptClause(KivControlHelper& helper) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) return std::nullopt;
    const auto receipts = loadMaintenanceReceipts(helper);
    const auto status = maintenanceStatus(helper, receipts.empty() ? std::nullopt : std::optional(receipts.front()),
                                          helper.clock().uptime() + kLostReceiptQuestionSeconds);
    if (!status || !hasLifecycleContract(*status) || admissionsOpen(*status)) return std::nullopt;
    for (const MaintenanceLease& receipt : receipts) {
        if (maintenanceOperationMatches(*status, receipt)) return std::nullopt;
    }
    return unheldOperationClause(helper, *status);
}

// The receipt `asked` completed by the lease the server granted and, from the server that granted it,
// its version.
MaintenanceLease receiptFromTheNote(const MaintenanceLease& asked, const nlohmann::json& status, std::string leaseId) {
    MaintenanceLease receipt = asked;
    receipt.id = std::move(leaseId);
    if (stringMember(&status, "generationId") == asked.sourceGenerationId) {
        if (auto version = stringMember(&status, "serverVersion"); version && !version->empty()) {
            receipt.sourceServerVersion = std::move(*version);
        }
    }
    return receipt;
}

// The end of the sentence for an operation whose receipt was never saved on this computer (there is
// none to put back): the receipt is made from what the helper kept when it asked for the operation
// and the lease the server names for it, and saved, so that trying again finds it.
std::string receiptMadeAgain(const KivControlHelper& helper, const MaintenanceLease& asked,
                             const nlohmann::json& status) {
    const std::string neverSaved = ", and its receipt was never saved on this computer (the disk refused it, or Kiv "
                                   "Control was stopped before it could save it), so there is none to put back";
    const auto leaseId = leaseNamedFor(status, asked);
    if (!leaseId) {
        return neverSaved + ", and the server does not name the lease it granted, so Kiv Control cannot make it again.";
    }
    try {
        saveMaintenanceLease(helper, receiptFromTheNote(asked, status, *leaseId));
    } catch (const std::exception&) {
        return neverSaved + ". Kiv Control kept what it needs to make it, but ~/.kiv-glasses does not take writes now: "
                            "once it does, try again.";
    }
    clearAskedOperation(helper);
    return neverSaved + ". Kiv Control made it again from what it kept when it asked for the change: try again.";
}

}  // namespace

SettledReceipt settleReceipts(KivControlHelper& helper, const nlohmann::json& status,
                              std::optional<double> deadlineUptime) {
    const auto receipts = loadMaintenanceReceipts(helper);
    if (receipts.empty()) return {};
    for (const MaintenanceLease& receipt : receipts) {
        if (hasLifecycleContract(status) && maintenanceOperationMatches(status, receipt)) {
            keepOnlyReceipt(helper, receipt);
            return {true, receipt};
        }
    }
    if (!admissionsOpen(status) || !answersHealthy(helper, deadlineUptime)) return {};
    clearMaintenanceLease(helper);
    helper.progress("The server no longer holds the maintenance operation of the receipt on this computer; the "
                    "receipt was cleared.");
    return {true, std::nullopt};
}

SettledReceipt settleReceiptsWithServer(KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    if (snapshot.allListenerPIDs().empty() || !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        return {};
    }
    const auto status = maintenanceStatus(helper, loadMaintenanceLease(helper));
    if (!status || !answersAsTheActiveServer(helper, *status)) return {};
    return settleReceipts(helper, *status);
}

std::optional<std::string> unheldOperationClause(KivControlHelper& helper, const nlohmann::json& status) {
    const nlohmann::json* operation = objectMember(objectMember(&status, "lifecycle"), "operation");
    if (!operation) return std::nullopt;
    const bool stop = stringMember(operation, "operationKind") == "server_stop";
    const std::string closed = std::string("the server keeps its admissions closed for ") +
                               (stop ? "a Stop made earlier" : "an update or restart made earlier");
    if (const auto asked = loadAskedOperation(helper); asked && maintenanceOperationMatches(status, *asked)) {
        return closed + receiptMadeAgain(helper, *asked, status);
    }
    return closed +
           ", and this computer no longer holds the receipt that reopens them. Put maintenance-lease.json back "
           "into ~/.kiv-glasses from the Trash or from a backup of your home folder, then try again.";
}

std::optional<std::string> leaseNamedFor(const nlohmann::json& status, const MaintenanceLease& asked) {
    if (!maintenanceOperationMatches(status, asked)) return std::nullopt;
    auto leaseId = stringMember(objectMember(objectMember(&status, "lifecycle"), "operation"), "leaseId");
    if (!leaseId || leaseId->empty()) return std::nullopt;
    return leaseId;
}

std::optional<MaintenanceLease> receiptOfTheAskedOperation(const KivControlHelper& helper) {
    const auto asked = loadAskedOperation(helper);
    if (!asked) return std::nullopt;
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.allListenerPIDs().empty() || !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        return std::nullopt;
    }
    const auto status = maintenanceStatus(helper);
    if (!status) return std::nullopt;
    auto leaseId = leaseNamedFor(*status, *asked);
    if (!leaseId) return std::nullopt;
    return receiptFromTheNote(*asked, *status, std::move(*leaseId));
}

void runNamingALostReceipt(KivControlHelper& helper, const std::function<void()>& step) {
    try {
        step();
    } catch (const ServerKeptClosedError&) {
        throw;
    } catch (const HelperError& refusal) {
        const std::string said = refusal.description();
        std::optional<std::string> clause;
        try {
            clause = lostReceiptClause(helper);
        } catch (const std::exception&) {
            // Nothing to add when the server cannot be asked: the refusal stands as it is.
        }
        // A refusal that already names the receipt (the health gate's, a resumed operation's) is whole.
        if (!clause || said.find(*clause) != std::string::npos) throw;
        clause->front() = 'T';  // the clause begins a sentence of its own here
        throw HelperError(said + " " + *clause);
    }
}
