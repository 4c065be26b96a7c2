// The successor health gate: polls the restarted server until it proves itself, then adopts the
// committed operation or sees admissions open; plus the release and the HTTPS listener check.

#include "gate/health_gate.h"

#include <algorithm>

#include "frame/give_way.h"
#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "lease_calls/credentialed_calls.h"
#include "lease_calls/ended_receipt.h"
#include "whisper/local_whisper.h"
#include "lease_opening/maintenance_lease_client.h"
#include "server_answers/maintenance_status.h"
#include "pairing/managed_certificates.h"
#include "state/ownership.h"
#include "server_answers/provider_health.h"
#include "server_answers/runtime_proof.h"
#include "text/unicode_text.h"

namespace {

constexpr double kPollInterval = 0.5;
constexpr int kHealthTimeout = 12;
// Servers from this version on must offer the provider proof route.
constexpr const char* kProviderEndpointMinimumVersion = "6.15.2";
constexpr int kHTTPSLooks = 20;

std::optional<std::string> lifecycleState(const nlohmann::json& status) {
    return stringMember(objectMember(&status, "lifecycle"), "state");
}

std::string ownershipFailure(bool requireDirect) {
    return requireDirect ? "launchd does not directly own the listener PID"
                         : "launchd does not own the listener process tree";
}

// The drain must have survived the restart: a new boot that says it carried the operation across.
bool carriedAcrossBoot(const nlohmann::json& status, const MaintenanceLease& lease) {
    if (stringMember(&status, "bootId") == lease.sourceBootId) return false;
    const nlohmann::json* operation = objectMember(objectMember(&status, "lifecycle"), "operation");
    return boolMember(operation, "carriedAcrossBoot") == true;
}

std::optional<HTTPResponse> healthReply(const KivControlHelper& helper, double deadline) {
    HTTPRequestOptions options;
    options.timeout = kHealthTimeout;
    options.deadlineUptime = deadline;
    return localServerRequest(helper, "/api/health", options);
}

// The whisper start-up state as the health object reports it.
std::string whisperStartupState(const nlohmann::json& health) {
    return stringMember(objectMember(&health, "whisper_health"), "startupState").value_or("not_started");
}

// The server keeps its admissions closed for an operation committed on it that the gate holds no
// receipt for (a fresh start, or one whose receipts on this computer name other operations): only
// that receipt opens them, so waiting cannot help. Nothing when no such operation holds the server.
std::optional<std::string> unheldOperationFailure(KivControlHelper& helper, const nlohmann::json& status,
                                                  const ManagedHealthExpectation& expectation) {
    if (lifecycleState(status) == "accepting") return std::nullopt;
    if (expectation.inheritedLease && maintenanceOperationMatches(status, *expectation.inheritedLease)) {
        return std::nullopt;
    }
    const auto clause = unheldOperationClause(helper, status);
    if (!clause) return std::nullopt;
    return "Managed server verification failed: " + *clause;
}

// Whether the status comes from the server the gate waits for: the contract, the version and the
// generation; checked before anything the server says about a receipt is taken at its word.
std::optional<std::string> successorIdentityFailure(const nlohmann::json& status,
                                                    const ManagedHealthExpectation& expectation) {
    if (!hasLifecycleContract(status)) return "managed contract is missing or incompatible";
    if (stringMember(&status, "serverVersion") != expectation.expectedVersion) {
        return "server version does not match " + expectation.expectedVersion;
    }
    if (expectation.expectedGenerationID && stringMember(&status, "generationId") != expectation.expectedGenerationID) {
        return "server generation does not match the activated manifest";
    }
    return std::nullopt;
}

// The server process a passed proof speaks for, so that one that started again since is proved
// again while the same one is asked for a real agent request only once per verification.
struct ProvedServer {
    bool proved = false;
    std::optional<std::string> instance;

    bool covers(const nlohmann::json& status) const {
        return proved && instance == stringMember(&status, "serverInstanceId");
    }
    void remember(const nlohmann::json& status) {
        proved = true;
        instance = stringMember(&status, "serverInstanceId");
    }
};

// Sleeps the poll interval, or only what is left of it before the deadline.
void pauseUntilNextPass(const Clock& clock, double deadline) {
    const double left = deadline - clock.uptime();
    if (left > 0) clock.sleep(std::min(kPollInterval, left));
}

}  // namespace

std::optional<std::string> successorStatusFailure(const nlohmann::json& status,
                                                  const ManagedHealthExpectation& expectation) {
    const std::optional<MaintenanceLease>& lease = expectation.inheritedLease;
    if (auto failure = successorIdentityFailure(status, expectation)) return failure;
    if (lease && !maintenanceOperationMatches(status, *lease)) {
        return "candidate maintenance operation does not match the persisted credential";
    }
    if (lease && lease->scope == "cross_boot" && !carriedAcrossBoot(status, *lease)) {
        return "candidate did not prove the committed gate carried across boot";
    }
    if (lease && lifecycleState(status) != "draining") {
        return "candidate did not inherit the non-accepting maintenance drain";
    }
    return std::nullopt;
}

std::optional<MaintenanceLease> waitForManagedHealth(KivControlHelper& helper,
                                                     const ManagedHealthExpectation& expected) {
    // Once the successor is identified, its answer settles the receipts on this computer: the one it
    // holds is the key, and one it says is over is cleared on the way, the gate going on as a fresh
    // start's.
    ManagedHealthExpectation expectation = expected;
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + helper.windowSeconds(expectation.timeout);
    std::string lastFailure = "server did not answer";
    helper.progress("Starting candidate server…");
    ProvedServer provedServer;
    // Each pass runs every check again but the proof of a server already proved; only the last
    // reason survives, for the time-out sentence.
    for (;;) {
        if (clock.uptime() >= deadline) {
            throw HelperError("Managed server verification timed out: " + lastFailure + ".");
        }
        // The minute's check stops at each pass for a command that asks for its lock: nothing has
        // been adopted yet, and the command proves the server again itself.
        giveWayIfAsked(helper, expectation.inheritedLease ? kOperationStaysClosedForTheCommand : kNothingBegunForTheCheck);
        const OwnershipSnapshot owners = ownershipSnapshot(helper);
        // Waiting cannot make another user's server this user's, and no candidate can listen there.
        refuseBesideAnotherUsersProgram(owners);
        if (!launchdOwnsListeners(owners, expectation.requireDirectOwnership)) {
            lastFailure = ownershipFailure(expectation.requireDirectOwnership);
            pauseUntilNextPass(clock, deadline);
            continue;
        }
        auto status = maintenanceStatus(helper, expectation.inheritedLease, deadline);
        if (!status) {
            // A silent status route says nothing new about the candidate.
            pauseUntilNextPass(clock, deadline);
            continue;
        }
        if (auto failure = successorIdentityFailure(*status, expectation)) {
            lastFailure = *failure;
            pauseUntilNextPass(clock, deadline);
            continue;
        }
        if (expectation.inheritedLease) {
            SettledReceipt settled = settleReceipts(helper, *status, deadline);
            // The caller's own copy stays the key while the server holds its operation.
            if (settled.decided && !maintenanceOperationMatches(*status, *expectation.inheritedLease)) {
                expectation.inheritedLease = std::move(settled.key);
            }
        }
        if (auto closedForGood = unheldOperationFailure(helper, *status, expectation)) throw HelperError(*closedForGood);
        if (auto failure = successorStatusFailure(*status, expectation)) {
            lastFailure = *failure;
            pauseUntilNextPass(clock, deadline);
            continue;
        }

        auto reply = healthReply(helper, deadline);
        if (auto failure = managedHealthFailure(helper, reply, std::nullopt)) {
            lastFailure = *failure;
            clock.sleep(kPollInterval);
            continue;
        }
        const nlohmann::json health = reply->body.value_or(nlohmann::json::object());

        if (expectation.requireLocalWhisper) {
            if (auto whisper = localWhisperReadinessFailure(health, expectation.expectedVersion)) {
                if (whisperStartupState(health) == "failed") {
                    throw HelperError("Managed server verification failed: " + *whisper + ".");
                }
                lastFailure = *whisper;
                helper.progress("Waiting for " + unicode_text::lowercased(*whisper) + "…");
                clock.sleep(kPollInterval);
                continue;
            }
        }

        if (expectation.requireTransactionalProof && !provedServer.covers(*status)) {
            const bool requireEndpoint = versionAtLeast(expectation.expectedVersion, kProviderEndpointMinimumVersion);
            if (auto failure = transactionalRuntimeProofFailure(helper, health, detectedManagedProviders(helper),
                                                                requireEndpoint, expectation.inheritedLease,
                                                                std::nullopt)) {
                throw HelperError("Managed server transactional verification failed: " + *failure + ".");
            }
            provedServer.remember(*status);
        }

        if (expectation.inheritedLease) return adoptMaintenanceOperation(helper, *expectation.inheritedLease, *status);
        if (lifecycleState(*status) == "accepting") return std::nullopt;
        lastFailure = "fresh server did not open admissions after verification";
        clock.sleep(kPollInterval);
    }
}

void requireMaintenanceRelease(KivControlHelper& helper, const std::optional<MaintenanceLease>& lease) {
    if (releaseMaintenanceLease(helper, lease)) return;
    throw HelperError("The successor is verified but the committed maintenance gate could not be released. "
                      "Run Reconcile; admissions remain closed.");
}

void assertManagedHTTPS(KivControlHelper& helper) {
    // Without a certificate the server serves plain HTTP only, which is all that is expected.
    if (!haveManagedCerts(helper)) return;
    for (int look = 0; look < kHTTPSLooks; ++look) {
        // Only the HTTPS listeners decide, so each look reads them alone rather than a whole snapshot.
        if (!listenerOwners(helper).at(kServerHTTPSPort).empty()) return;
        helper.clock().sleep(kPollInterval);
    }
    throw HelperError("The managed server bound HTTP " +
                      std::to_string(loopbackAPIPort(helper.environment())) + " but not HTTPS " +
                      std::to_string(kServerHTTPSPort) + ", though a certificate is present. "
                      "The glasses require HTTPS, so the change was rolled back.");
}
