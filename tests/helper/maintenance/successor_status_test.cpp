// What the gate requires of the successor's maintenance status before it asks for its health: each
// failed requirement's reason, and which reason wins when several fail at once.

#include <gtest/gtest.h>

#include "gate/health_gate.h"
#include "successor_fixtures.h"

namespace {

using nlohmann::json;

// Picks both the lease the gate is told to expect and the status the row starts from: accepting
// for none, draining under that lease's operation for the other two.
enum class Inherited { none, crossBoot, sameBoot };

// One row: a starting status, the patch that bends it and the reason expected. The rows fill the
// fields by position, so a new field belongs at the end with a default, or each row has to change.
struct StatusCase {
    const char* name;
    Inherited inherited;
    // Merged into the starting status (RFC 7396: null removes a key).
    json patch;
    // The exact sentence expected; nullopt means that the status passes.
    std::optional<std::string> failure;
    // Rows that leave this out expect the generation the starting status reports. An explicit
    // nullopt means that no generation is expected, and then a different or a missing one passes.
    std::optional<std::string> expectedGeneration = successor::kGeneration;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of StatusCase;
// failures then show the row's name.
void PrintTo(const StatusCase& statusCase, std::ostream* out) { *out << statusCase.name; }

std::optional<MaintenanceLease> inheritedLease(Inherited inherited) {
    if (inherited == Inherited::none) return std::nullopt;
    MaintenanceLease lease = successor::crossBootLease();
    // The same-boot lease is the cross-boot one with these fields changed. Its credential, source
    // boot and authorized generations stay as they were.
    if (inherited == Inherited::sameBoot) {
        lease.scope = "same_boot";
        lease.postcondition = "same_boot_idle";
        lease.operationKind = "same_boot_maintenance";
        lease.expiresAt = 800'000'000;
    }
    return lease;
}

class SuccessorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SuccessorStatus, NamesTheFirstUnmetRequirement) {
    const StatusCase& statusCase = GetParam();
    ManagedHealthExpectation expectation;
    expectation.expectedVersion = successor::kVersion;
    expectation.expectedGenerationID = statusCase.expectedGeneration;
    expectation.inheritedLease = inheritedLease(statusCase.inherited);
    // The status is built from the very lease the gate expects, so the operation matches until the
    // patch changes it, and a row fails only for what it bends.
    json status = expectation.inheritedLease ? successor::drainingStatus(*expectation.inheritedLease)
                                             : successor::acceptingStatus();
    // Objects are merged key by key, while arrays and plain values are replaced whole. Patching
    // lifecycle.state to "accepting" therefore leaves the draining operation in place, so such a
    // row tests the state alone.
    status.merge_patch(statusCase.patch);

    EXPECT_EQ(successorStatusFailure(status, expectation), statusCase.failure);
}

// The sentences are written out here, so a change of wording in the gate fails these tests. Rows
// compare the full text, not a part of it.
const std::string kContract = "managed contract is missing or incompatible";
const std::string kOperation = "candidate maintenance operation does not match the persisted credential";
// Spells out the value of successor::kVersion, so the two must be changed together.
const std::string kVersionSentence = "server version does not match 6.30.0";
const std::string kGenerationSentence = "server generation does not match the activated manifest";
const std::string kCarried = "candidate did not prove the committed gate carried across boot";
const std::string kDrain = "candidate did not inherit the non-accepting maintenance drain";

// Changes only the given fields of lifecycle.operation and keeps the state and the other fields.
// Passing nullptr removes the whole operation, as the noOperation row does.
json operationPatch(const json& fields) { return {{"lifecycle", {{"operation", fields}}}}; }

// Rows up to sameBootStillMustDrain bend one requirement each or show what is tolerated: a
// generation listed twice still matches the lease that lists it once. The predecessor's boot id
// fails a cross-boot lease but passes a same-boot one. The later rows break two requirements and
// pin the order: contract before operation, version before generation, generation before both
// operation and carry, carry before drain. In carryBeforeDrain the boot is the old one and
// admissions are open, yet only the carry is named.
INSTANTIATE_TEST_SUITE_P(
    Inherited, SuccessorStatus,
    ::testing::Values(
        StatusCase{"verifiedSuccessor", Inherited::crossBoot, json::object(), std::nullopt},
        StatusCase{"notManaged", Inherited::crossBoot, {{"managed", false}}, kContract},
        StatusCase{"contractWithoutLeases", Inherited::crossBoot, {{"contractVersion", 1}}, kContract},
        StatusCase{"contractAsText", Inherited::crossBoot, {{"contractVersion", "2"}}, kContract},
        StatusCase{"otherCredential", Inherited::crossBoot, operationPatch({{"nonceSha256", std::string(64, '0')}}),
                   kOperation},
        StatusCase{"noOperation", Inherited::crossBoot, operationPatch(nullptr), kOperation},
        StatusCase{"generationsWithADuplicate", Inherited::crossBoot,
                   operationPatch({{"authorizedSuccessorGenerations", {successor::kGeneration, successor::kGeneration}}}),
                   std::nullopt},
        StatusCase{"otherVersion", Inherited::crossBoot, {{"serverVersion", "6.30.1"}}, kVersionSentence},
        StatusCase{"versionMissing", Inherited::crossBoot, {{"serverVersion", nullptr}}, kVersionSentence},
        StatusCase{"versionWithPrefix", Inherited::crossBoot, {{"serverVersion", "v6.30.0"}}, kVersionSentence},
        StatusCase{"otherGeneration", Inherited::crossBoot, {{"generationId", "6.30.0-ffffffffffff"}}, kGenerationSentence},
        StatusCase{"predecessorsBoot", Inherited::crossBoot, {{"bootId", "boot-predecessor"}}, kCarried},
        StatusCase{"notCarried", Inherited::crossBoot, operationPatch({{"carriedAcrossBoot", false}}), kCarried},
        StatusCase{"carriedAsText", Inherited::crossBoot, operationPatch({{"carriedAcrossBoot", "true"}}), kCarried},
        StatusCase{"carriedUnsaid", Inherited::crossBoot, operationPatch({{"carriedAcrossBoot", nullptr}}), kCarried},
        StatusCase{"admissionsOpen", Inherited::crossBoot, {{"lifecycle", {{"state", "accepting"}}}}, kDrain},
        StatusCase{"stateMissing", Inherited::crossBoot, {{"lifecycle", {{"state", nullptr}}}}, kDrain},
        StatusCase{"sameBootNeedsNoCarry", Inherited::sameBoot,
                   {{"bootId", "boot-predecessor"}, {"lifecycle", {{"operation", {{"carriedAcrossBoot", nullptr}}}}}},
                   std::nullopt},
        StatusCase{"sameBootStillMustDrain", Inherited::sameBoot, {{"lifecycle", {{"state", "accepting"}}}}, kDrain},
        // Several failures at once: the earlier check is the one reported.
        StatusCase{"contractBeforeOperation", Inherited::crossBoot,
                   {{"managed", false}, {"lifecycle", {{"operation", nullptr}}}}, kContract},
        // The server is identified before its operation is judged.
        StatusCase{"versionBeforeOperation", Inherited::crossBoot,
                   {{"serverVersion", "6.29.0"}, {"lifecycle", {{"operation", {{"operationId", "other"}}}}}},
                   kVersionSentence},
        StatusCase{"generationBeforeOperation", Inherited::crossBoot,
                   {{"generationId", "6.30.0-ffffffffffff"}, {"lifecycle", {{"operation", {{"operationId", "other"}}}}}},
                   kGenerationSentence},
        StatusCase{"versionBeforeGeneration", Inherited::crossBoot,
                   {{"serverVersion", "6.31.0"}, {"generationId", "6.31.0-ffffffffffff"}}, kVersionSentence},
        StatusCase{"generationBeforeCarry", Inherited::crossBoot,
                   {{"generationId", "6.30.0-ffffffffffff"}, {"bootId", "boot-predecessor"}}, kGenerationSentence},
        StatusCase{"carryBeforeDrain", Inherited::crossBoot,
                   {{"bootId", "boot-predecessor"}, {"lifecycle", {{"state", "accepting"}}}}, kCarried}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a lease the status starts out accepting and has no operation, so these rows expect only
// contract, version or generation failures. Where a row ends in two nullopts, the first says that
// it passes and the second that no generation is expected: a missing generationId fails in
// generationMissing but passes in noGenerationWhenNoneExpected. With contractVersion 1 and 3 both
// refused, a newer contract is no more acceptable than an older one. Row names may repeat those of
// the other suite, because the prefix keeps them apart, but must be unique within this one.
INSTANTIATE_TEST_SUITE_P(
    FreshStart, SuccessorStatus,
    ::testing::Values(
        StatusCase{"accepting", Inherited::none, json::object(), std::nullopt},
        // Whether admissions opened is judged after the health checks, not here.
        StatusCase{"stillDraining", Inherited::none, {{"lifecycle", {{"state", "draining"}}}}, std::nullopt},
        StatusCase{"noLifecycle", Inherited::none, {{"lifecycle", nullptr}}, std::nullopt},
        StatusCase{"otherVersion", Inherited::none, {{"serverVersion", "6.29.0"}}, kVersionSentence},
        StatusCase{"otherGeneration", Inherited::none, {{"generationId", "6.29.0-fedcba987654"}}, kGenerationSentence},
        StatusCase{"generationMissing", Inherited::none, {{"generationId", nullptr}}, kGenerationSentence},
        StatusCase{"anyGenerationWhenNoneExpected", Inherited::none, {{"generationId", "6.29.0-fedcba987654"}},
                   std::nullopt, std::nullopt},
        StatusCase{"noGenerationWhenNoneExpected", Inherited::none, {{"generationId", nullptr}}, std::nullopt,
                   std::nullopt},
        StatusCase{"contractWithoutLeases", Inherited::none, {{"contractVersion", 1}}, kContract},
        StatusCase{"contractTooNew", Inherited::none, {{"contractVersion", 3}}, kContract}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
