// The health judgement shared with the lifecycle gates: which sentence a health answer earns, and
// that locally installed tools become expected providers when the caller names none.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "server_answers/provider_health.h"
#include "support/stand_ins.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// The home has to stay above the helper, whose initializer already uses it to build the tools
// folder.
class ProviderHealthTest : public ::testing::Test {
protected:
    TempHome home;
    std::unique_ptr<KivControlHelper> helper = helperWithTools({});

    std::unique_ptr<KivControlHelper> helperWithTools(const std::vector<std::string>& tools) {
        Environment environment = home.environment();
        // PATH is replaced, not extended, so tools installed on the machine running the tests are
        // not found through it. The folder is named after the number of tools: none gives tools0
        // and one gives tools1, so lists of equal length within a test would share a folder.
        environment["PATH"] = linkStandIns(home.path() / ("tools" + std::to_string(tools.size())), tools).string();
        return std::make_unique<KivControlHelper>(environment);
    }
};

TEST_F(ProviderHealthTest, EachFailedConditionHasItsSentence) {
    const std::optional<json> ok(std::in_place, json{{"status", "ok"}, {"server", "ok"}});
    // An expected value of nullopt leaves the choice to the installed tools, while an empty set
    // says outright that none is expected. A failure of nullopt means healthy.
    struct Case {
        const char* name;
        std::optional<json> body;
        std::optional<std::set<std::string>> expected;
        std::optional<std::string> failure;
    };
    const std::set<std::string> both{"claude", "codex"};
    // The rows go from the outside in: body, server, features, then the providers. When several
    // expected providers are off, the set's sorted order decides which one is named. The number 1
    // does not pass for true. With an empty set a single available provider is enough, but having
    // none at all still fails.
    const Case cases[] = {
        {"no body", std::nullopt, std::nullopt, "health endpoint returned no JSON payload"},
        {"no server member", json{{"status", "ok"}}, std::nullopt, "health payload does not report an operational server"},
        {"no features", ok, std::nullopt, "health payload is missing provider capabilities"},
        {"expected providers off, first in order named", json{{"status", "ok"}, {"server", "ok"},
                                                             {"features", {{"claude", false}, {"codex", false}}}},
         both, "Claude is installed but unavailable to the managed server"},
        {"a provider flag must be the boolean true", json{{"status", "ok"}, {"server", "ok"},
                                                         {"features", {{"claude", true}, {"codex", 1}}}},
         both, "Codex is installed but unavailable to the managed server"},
        {"cursor alone is enough", json{{"status", "ok"}, {"server", "ok"}, {"features", {{"cursor", true}}}},
         std::set<std::string>{}, std::nullopt},
        {"no provider at all", json{{"status", "ok"}, {"server", "ok"}, {"features", json::object()}},
         std::set<std::string>{}, "managed server reports no available AI provider"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(providerCapabilityFailure(*helper, item.body, item.expected), item.failure) << item.name;
    }
}

// Only the status is set and the body keeps its default, so an answer of 200 gets past the status
// check and fails for want of JSON.
HTTPResponse answerWithStatus(int status) {
    HTTPResponse response;
    response.status = status;
    return response;
}

TEST_F(ProviderHealthTest, TheAnswerIsJudgedBeforeItsBody) {
    // No answer, a bad status and a missing body each have their own sentence. The 503 answer has
    // no body either, yet the status is what gets reported, so it is checked first.
    EXPECT_EQ(managedHealthFailure(*helper, std::nullopt, std::nullopt), "health endpoint did not answer");
    EXPECT_EQ(managedHealthFailure(*helper, answerWithStatus(503), std::nullopt),
              "health endpoint returned HTTP 503");
    EXPECT_EQ(managedHealthFailure(*helper, answerWithStatus(200), std::nullopt),
              "health endpoint returned no JSON payload");
}

TEST_F(ProviderHealthTest, InstalledToolsAreExpectedWhenNoneAreNamed) {
    // The same body is judged twice. The fixture's helper sees no tools, so nothing is expected
    // and the one available provider is enough.
    const std::optional<json> codexOnly(std::in_place,
                                        json{{"status", "ok"}, {"server", "ok"}, {"features", {{"codex", true}}}});
    EXPECT_EQ(providerCapabilityFailure(*helper, codexOnly, std::nullopt), std::nullopt);
    // A single linked tool now makes its provider expected. The body does not list it, and a
    // missing flag counts as unavailable just as false does.
    auto withClaude = helperWithTools({"claude"});
    EXPECT_EQ(providerCapabilityFailure(*withClaude, codexOnly, std::nullopt),
              "Claude is installed but unavailable to the managed server");
}

}  // namespace
