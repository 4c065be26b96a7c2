/*
 * Turns two fixed status payloads, a full one and an older server's, into details and checks the
 * Doctor line made from each. The remaining checks need no fixture: they pass literal ids, error
 * classes and error bodies to the context rules and look at the sentence or class that comes back.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "context/context_bridge.h"
#include "context/context_ids.h"
#include "context/context_sentences.h"
#include "selftest/fixtures/learning_status_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "status/learning_summary.h"

void learningDoctorLineAndContextErrorChecks(SelfTestRun& run) {
    const nlohmann::json full = learningStatusDetails(selfTestLearningStatusPayload());
    const nlohmann::json older = learningStatusDetails(selfTestOlderServerStatusPayload());

    run.expect([&] { return !learningDoctorLine(older); }, "Doctor says nothing about learning on an older server");
    const std::optional<DoctorCheck> line = learningDoctorLine(full);
    // line is tested before it is dereferenced, so a missing line fails the check and does not
    // read an empty optional.
    run.expect([&] { return line && line->state == "ok" && line->detail.find("5 to review") != std::string::npos; },
               "the Doctor line carries states and counts");
    run.expect([&] { return line && line->detail.find('/') == std::string::npos; }, "the Doctor line carries no path");
    // evt_xyz has the right prefix but neither the length nor hex digits, and the mem_ id has
    // sixteen hex digits under the wrong prefix.
    run.expect(
        [] {
            return validLearningEventID("evt_0123456789abcdef") && !validLearningEventID("evt_xyz") &&
                   !validLearningEventID("mem_0123456789abcdef");
        },
        "learning event ids are evt_ plus 16 hex");
    run.expect([] { return learningNotFoundMessage(std::nullopt, learningNeeds).find("6.44.5") != std::string::npos; },
               "a route-missing 404 names the needed version");
    run.expect(
        [] { return learningNotFoundMessage("entity_not_found", learningNeeds).find("Update") == std::string::npos; },
        "a record 404 is not an update prompt");
    // NC is passed as the caller's own not-configured sentence; getting exactly it back shows that
    // it comes through unchanged.
    run.expect([] { return contextUnavailableMessage("pipeline_missing", "NC") == "NC"; },
               "pipeline_missing is the not-configured sentence");
    run.expect(
        [] {
            return contextUnavailableMessage("graph_unavailable", "NC").find("graph_unavailable") != std::string::npos;
        },
        "another 503 names its class");
    run.expect(
        [] {
            // The class is error.code, or error itself when that is a string; a body without error
            // has none.
            const nlohmann::json objectForm{{"error", {{"code", "task_file_locked"}}}};
            const nlohmann::json textForm{{"error", "not_owner"}};
            const nlohmann::json noError{{"ok", true}};
            return bridgeErrorClass(&objectForm) == "task_file_locked" && bridgeErrorClass(&textForm) == "not_owner" &&
                   !bridgeErrorClass(&noError);
        },
        "both error body forms resolve to a class");
}
