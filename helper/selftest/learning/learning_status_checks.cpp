/*
 * Checks how a status payload becomes the details a reader sees, and when a number or flag is left
 * null. The full payload and the older server's are converted once and shared by several checks.
 * The reward checks rebuild the learning block with another needs_you and convert it again. Others
 * hand small blocks straight to learningRewardEnabled and learningToReview.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "status/needs_you.h"
#include "selftest/fixtures/learning_status_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "status/learning_summary.h"

namespace {

// True only when the key is present and holds null. A key left out altogether fails, so the
// details have to name what they do not know.
bool learningEntryIsNull(const nlohmann::json& details, const char* key) {
    const auto entry = details.find(key);
    return entry != details.end() && entry->is_null();
}

// learning is a copy, and its whole needs_you entry is replaced, so a flag from an earlier call
// does not linger.
nlohmann::json learningWithNeedsYou(nlohmann::json learning, const nlohmann::json& needsYou) {
    learning["needs_you"] = needsYou;
    return learning;
}

}  // namespace

void learningStatusAndNeedsYouChecks(SelfTestRun& run) {
    const nlohmann::json payload = selfTestLearningStatusPayload();
    // Copies payload into the optional, which leaves payload itself free to supply the learning
    // block further down.
    const nlohmann::json full = learningStatusDetails(std::optional<nlohmann::json>(std::in_place, payload));
    run.expect([&] { return integerEntryIs(full, "learningToReview", 5); },
               "the Memories number is needs_you, not the SIQ dump");
    run.expect(
        [&] {
            return integerEntryIs(full, "graphEntities", 40359) && integerEntryIs(full, "graphRelationships", 88369);
        },
        "graph counts pass through");
    run.expect(
        [&] {
            return textEntryIs(full, "graphOwnerHost", kSelfTestGraphOwnerHost) &&
                   booleanEntryIs(full, "graphIsOwner", true);
        },
        "owner fields pass through");

    const nlohmann::json older = learningStatusDetails(selfTestOlderServerStatusPayload());
    run.expect(
        [&] { return learningEntryIsNull(older, "learningToReview") && learningEntryIsNull(older, "graphEntities"); },
        "absent blocks are NSNull, never zero");
    run.expect([&] { return learningEntryIsNull(full, "learningRewardEnabled"); },
               "no reward flag means NSNull, not true");

    nlohmann::json learning = payload["learning"];
    learning = learningWithNeedsYou(learning, {{"count", 5}, {"limit", 7}, {"reward_enabled", true}});
    run.expect(
        [&] {
            return booleanEntryIs(learningStatusDetails(nlohmann::json{{"learning", learning}}),
                                  "learningRewardEnabled", true);
        },
        "reward_enabled inside the needs-you overlay passes through");
    learning = learningWithNeedsYou(learning, {{"count", 5}, {"limit", 7}, {"reward_enabled", false}});
    run.expect(
        [&] {
            return booleanEntryIs(learningStatusDetails(nlohmann::json{{"learning", learning}}),
                                  "learningRewardEnabled", false);
        },
        "a switched-off reward is false, not absent");
    run.expect(
        [] {
            // The text yes is not converted to true; the flag is treated as absent.
            const nlohmann::json block{{"reward_enabled", "yes"}};
            return !learningRewardEnabled(&block);
        },
        "only a literal boolean counts");
    run.expect(
        [] {
            // The block has no needs_you here, so the flag has to be found at its root.
            const nlohmann::json block{{"reward_enabled", true}};
            return learningRewardEnabled(&block) == true;
        },
        "a newer server may carry the flag at the root");
    run.expect(
        [&] { return learningEntryIsNull(older, "learningState") && learningEntryIsNull(older, "graphIndexState"); },
        "absent states are NSNull");
    run.expect(
        [] {
            // Here 1 + 120 = 121, but with no needs_you neither the parts nor the sum may be given
            // as the number to review.
            const nlohmann::json block{{"to_review", {{"patterns", 1}, {"task_proposals", 120}}}, {"count", 121}};
            return !learningToReview(&block);
        },
        "SIQ to_review and bare count are not the Memories badge");
    run.expect(
        [] {
            const nlohmann::json block{{"count", 7}};
            return !learningToReview(&block);
        },
        "bare count is not a Needs-you number");
    run.expect([] { return !learningToReview(nullptr); }, "no learning block, no to-review number");
    run.expect(
        [] {
            // count is cut down to limit: 20 with a limit of 7 gives 7.
            const nlohmann::json block{{"needs_you", {{"count", 20}, {"limit", 7}}}};
            return learningToReview(&block) == 7;
        },
        "an uncapped needs_you count still respects the cap");
}
