/*
 * Feeds prepared health bodies to the provider gate, where an empty result means healthy and a
 * text gives the reason for refusal. The cases move from a good body through an unavailable
 * provider and absent capabilities to a failed HTTP status.
 */
#include <set>
#include <string>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/provider_health.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"

namespace {

// An absent failure is a mismatch, so a gate that wrongly passes fails the check.
bool providerFailureSays(const std::optional<std::string>& failure, const std::string& phrase) {
    return failure && failure->find(phrase) != std::string::npos;
}

}  // namespace

void providerHealthGateChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    // Health bodies as an answer holds them: a body that may be missing.
    const std::optional<nlohmann::json> available(std::in_place, selfTestAvailableProviderBody());
    const std::optional<nlohmann::json> unavailable(std::in_place, selfTestUnavailableProviderBody());

    // Codex is off in this body too, but it is not in the expected set and so does not count.
    run.expect([&] { return !providerCapabilityFailure(helper, available, std::set<std::string>{"claude"}); },
               "available expected provider passes health gate");
    run.expect(
        [&] {
            return providerFailureSays(providerCapabilityFailure(helper, unavailable, std::set<std::string>{"claude"}),
                                       "installed but unavailable");
        },
        "HTTP-green provider failure is rejected");
    run.expect(
        [&] {
            // With no provider expected, the refusal can come only from the missing features
            // object.
            const std::optional<nlohmann::json> bare(std::in_place, nlohmann::json{{"status", "ok"}, {"server", "ok"}});
            return providerFailureSays(providerCapabilityFailure(helper, bare, std::set<std::string>{}),
                                       "missing provider capabilities");
        },
        "malformed provider health fails closed");
    run.expect(
        [&] {
            // The body is the good one, so the 503 status alone must cause the refusal.
            const HTTPResponse failed{503, available, std::nullopt, {}};
            return managedHealthFailure(helper, failed, std::set<std::string>{"claude"}) ==
                   std::optional<std::string>("health endpoint returned HTTP 503");
        },
        "non-200 managed health fails closed");
}
