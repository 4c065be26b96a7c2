#include <set>
#include <string>

#include "frame/http_response.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/provider_health.h"
#include "selftest/self_test_checks.h"
#include "selftest/self_test_fixtures.h"
#include "selftest/self_test_run.h"

namespace {

bool providerFailureSays(const std::optional<std::string>& failure, const std::string& phrase) {
    return failure && failure->find(phrase) != std::string::npos;
}

}  // namespace

void providerHealthGateChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    const nlohmann::json available = selfTestAvailableProviderBody();
    const nlohmann::json unavailable = selfTestUnavailableProviderBody();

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
            const nlohmann::json bare{{"status", "ok"}, {"server", "ok"}};
            return providerFailureSays(providerCapabilityFailure(helper, bare, std::set<std::string>{}),
                                       "missing provider capabilities");
        },
        "malformed provider health fails closed");
    run.expect(
        [&] {
            const HTTPResponse failed{503, available, std::nullopt, {}};
            return managedHealthFailure(helper, failed, std::set<std::string>{"claude"}) ==
                   std::optional<std::string>("health endpoint returned HTTP 503");
        },
        "non-200 managed health fails closed");
}
