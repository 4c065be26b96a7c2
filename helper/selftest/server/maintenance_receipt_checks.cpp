/*
 * Builds one cross-boot lease and a draining server status that mirrors it, then checks that the
 * operation and the restart proof are recognised as belonging to that lease. The status takes its
 * identifiers from the lease, so the two agree by construction and a changed fixture value stays
 * consistent. A copy turned into a same-boot lease shows the opposite expiry rule. The group ends
 * with the classification of a runtime for which nothing was found.
 */
#include <string>

#include "frame/kiv_control_helper.h"
#include "records/maintenance_lease.h"
#include "records/runtime_ownership.h"
#include "server_answers/drain_wait.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "verbs/runtime_state.h"
#include "text/timestamps.h"

namespace {

// The far ends of the calendar a receipt's expiry can be compared with: years 4001 and 1.
constexpr double kMaintenanceDistantFuture = 63113904000.0;
// Both constants count seconds from the start of 2001, which is why the early end is negative.
constexpr double kMaintenanceDistantPast = -63114076800.0;

// No expiry is set, so that field keeps its default. The source and current boot and generation
// are equal, which describes a server that has not restarted yet.
MaintenanceLease maintenanceCrossBootLease() {
    return MaintenanceLease{
        .id = "lease-test",
        .operationId = "operation-test",
        .nonce = kSelfTestNeverEmitSecret,
        .nonceSha256 = selfTestSecretDigest(),
        .operationKind = "server_stop",
        .scope = "cross_boot",
        .postcondition = "authorized_successor_adopted",
        .authorizedSuccessorGenerations = {"generation-test"},
        .serverInstanceId = "instance-test",
        .sourceBootId = "source-boot",
        .sourceGenerationId = "generation-test",
        .bootId = "source-boot",
        .generationId = "generation-test",
    };
}

// The status carries the nonce's digest and not the nonce. The operation part repeats the source
// identity, while the proof part repeats the current one; keep them apart if the fixture ever
// gives them different values.
nlohmann::json maintenanceDrainingStatus(const MaintenanceLease& lease) {
    return {{"safeToRestart", true},
            {"lifecycle",
             {{"state", "draining"},
              {"activeTotal", 0},
              {"operation",
               {{"operationId", lease.operationId},
                {"operationKind", lease.operationKind},
                {"scope", lease.scope},
                {"postcondition", lease.postcondition},
                {"nonceSha256", lease.nonceSha256},
                {"authorizedSuccessorGenerations", lease.authorizedSuccessorGenerations},
                {"sourceBootId", lease.sourceBootId},
                {"sourceGenerationId", lease.sourceGenerationId}}},
              {"restartProof",
               {{"valid", true},
                {"leaseMatches", true},
                {"operationMatches", true},
                {"nonceMatches", true},
                {"sourceIdentityMatches", true},
                {"serverInstanceId", lease.serverInstanceId},
                {"bootId", lease.bootId},
                {"generationId", lease.generationId}}}}}};
}

}  // namespace

void maintenanceReceiptChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();

    const MaintenanceLease crossBoot = maintenanceCrossBootLease();
    const nlohmann::json draining = maintenanceDrainingStatus(crossBoot);
    run.expect([&] { return maintenanceOperationMatches(draining, crossBoot); }, "rev4 operation verifier");
    run.expect([&] { return restartProofMatches(draining, crossBoot, helper.clock().now()); },
               "rev4 credentialed restart proof");
    // Even with the clock set to the far future the cross-boot receipt stays usable, so the
    // passing of time alone does not end it.
    run.expect(
        [&] {
            return operationReceiptIsUsable(crossBoot,
                                            timestamps::timePointFromSecondsSince2001(kMaintenanceDistantFuture));
        },
        "cross-boot operation must never expiry-open");

    // Kind, scope, postcondition and successors change together so that the copy is a coherent
    // same-boot lease, and the expiry is then what makes it unusable.
    MaintenanceLease sameBoot = crossBoot;
    sameBoot.operationKind = "same_boot_maintenance";
    sameBoot.scope = "same_boot";
    sameBoot.postcondition = "same_boot_idle";
    sameBoot.authorizedSuccessorGenerations = {};
    sameBoot.expiresAt = kMaintenanceDistantPast;
    run.expect([&] { return !operationReceiptIsUsable(sameBoot, helper.clock().now()); }, "expired same-boot receipt");

    // An empty snapshot and two absent values stand for a machine with no trace of the runtime,
    // which must classify as not installed and not as an error.
    const OwnershipSnapshot empty{};
    run.expect([&] { return runtimeState(helper, empty, std::nullopt, std::nullopt) == RuntimeState::notInstalled; },
               "empty runtime classification");
}
