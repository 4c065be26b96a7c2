/*
 * Checks that each server setting in a table is accepted as a provider environment key, so that a
 * server update carries it over. The second half covers Ollama as an optional extra: the provider
 * gate must stay quiet when it is down and when the health body does not mention it. The last
 * check pins a property of versionToken that explains why a model tag must not be passed through
 * it.
 */
#include <set>
#include <string>
#include <utility>

#include "frame/kiv_control_helper.h"
#include "server_answers/provider_health.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "status/agent_readiness.h"

namespace {

// Each key the server reads for a switch, threshold, folder or model, and what is lost without it.
const std::pair<const char*, const char*> kAllowListedServerKeys[] = {
    {"KIV_CONTEXT_DIR", "KIV_CONTEXT_DIR must be allowlisted or applying it is rejected as unsupported"},
    {"KIV_CLAUDE_SESSIONS_ENABLED", "KIV_CLAUDE_SESSIONS_ENABLED must be allowlisted or Update Server strips it"},
    {"KIV_CLAUDE_SESSIONS_SHOW_NAMES",
     "KIV_CLAUDE_SESSIONS_SHOW_NAMES must be allowlisted or Update Server strips it"},
    {"KIV_THREAD_ATTACH_ENABLED",
     "KIV_THREAD_ATTACH_ENABLED must be allowlisted or Update Server silently drops Continue"},
    {"KIV_CONTINUE_LIVE",
     "KIV_CONTINUE_LIVE must be allowlisted or on Update Server a live Continue into an open Claude session (6.49) "
     "silently turns back off"},
    {"KIV_CODEX_LIVE_QUEUE",
     "KIV_CODEX_LIVE_QUEUE must be allowlisted or on Update Server the Codex live-queue kill switch (6.51) silently "
     "comes back on"},
    {"KIV_SESSION_HOOKS",
     "KIV_SESSION_HOOKS must be allowlisted or on Update Server the session-hooks switch silently resets"},
    {"KIV_PERMISSION_BROKER",
     "KIV_PERMISSION_BROKER must be allowlisted or on Update Server the glasses question and approval kill switch "
     "(6.52) silently comes back on"},
    {"KIV_PERMISSION_BROKER_DESK_IDLE_S",
     "KIV_PERMISSION_BROKER_DESK_IDLE_S must be allowlisted or on Update Server the away-from-desk threshold for "
     "questions on the glasses silently resets"},
    {"KIV_PERMISSION_BROKER_TIMEOUT_S",
     "KIV_PERMISSION_BROKER_TIMEOUT_S must be allowlisted or on Update Server the question hold time silently resets"},
    {"KIV_MESSAGES_TRAIL",
     "KIV_MESSAGES_TRAIL must be allowlisted or on Update Server the Messages trail kill switch (6.52) silently comes "
     "back on"},
    {"KIV_SESSION_HOOKS_SPOOL_DIR",
     "KIV_SESSION_HOOKS_SPOOL_DIR must be allowlisted or on Update Server the hook spool folder resets and the "
     "installed hook writes where the server no longer reads"},
    {"KIV_SESSION_HOOK_SSE",
     "KIV_SESSION_HOOK_SSE must be allowlisted or on Update Server the session-hook stream switch silently resets"},
    {"KIV_OLLAMA_MODEL", "KIV_OLLAMA_MODEL must be allowlisted or Update Server silently drops a pinned local model"},
    {"KIV_OLLAMA_THINK",
     "KIV_OLLAMA_THINK must be allowlisted or an opted-in thinking budget silently drops on Update Server"},
    {"KIV_OLLAMA_HOST", "KIV_OLLAMA_HOST must be allowlisted or Update Server silently drops the loopback override"},
};

}  // namespace

void serverEnvironmentAllowListChecks(SelfTestRun& run) {
    // A named key, since clang 14 lets no lambda capture a structured binding.
    for (const auto& keyAndMessage : kAllowListedServerKeys) {
        // The key is a pointer to a string literal, so the lambda's copy stays valid however long
        // it is kept.
        const auto& key = keyAndMessage.first;
        // One expectation per key, each with its own message, makes a failure name the setting
        // that would be lost. A new row in the table is checked without further code.
        run.expect([key] { return KivControlHelper::isProviderEnvironmentKey(key); }, keyAndMessage.second);
    }

    const KivControlHelper& helper = run.helper();
    // Claude is the one provider expected in both bodies below, and both report it as available,
    // so a failure there could come only from how Ollama is treated.
    const std::set<std::string> claude{"claude"};
    // Ollama is down in each place this body mentions it: the feature flag is false, the model is
    // not ready and has no name, and its status is an error text.
    const std::optional<nlohmann::json> ollamaUnavailable(
        std::in_place, nlohmann::json{{"status", "ok"},
                                      {"server", "ok"},
                                      {"features", {{"claude", true}, {"ollama", false}}},
                                      {"ollama_models", {{"ready", false}, {"model", ""}}},
                                      {"ollama", "fetch failed"}});
    run.expect([&] { return !providerCapabilityFailure(helper, ollamaUnavailable, claude); },
               "features.ollama == false must not register as a provider capability failure");

    // Here the Ollama keys are absent altogether, not false. A gate that treated an absent key as
    // a fault would reject servers that do not report it.
    const std::optional<nlohmann::json> withoutOllama(
        std::in_place, nlohmann::json{{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}}}});
    run.expect([&] { return !providerCapabilityFailure(helper, withoutOllama, claude); },
               "a pre-6.39.0 health body without ollama keys must stay clean");

    // The check passes when versionToken returns anything but the unchanged tag, including nothing
    // at all. If it starts to fail, the function now preserves such tags and the reason for
    // keeping them away from it has to be thought through again.
    run.expect([] { return versionToken(nlohmann::json("qwen2.5-coder")) != std::optional<std::string>("qwen2.5-coder"); },
               "guard premise: versionToken mangles model tags, so the tag must never route through it");
}
