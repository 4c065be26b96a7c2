/*
 * Judges local Whisper readiness from hand-built health bodies, then classifies the runtime state
 * of a server adopted in place. The readiness half passes three bodies to one function, with a
 * version on either side of the point where the rule starts to apply. The state half first writes
 * an in-place record to the helper's own path and then asks for the state twice with one ownership
 * snapshot, changing only the health body. That record stays on disk afterwards, so the position
 * of this group in the run matters.
 */
#include <string>

#include "frame/kiv_control_helper.h"
#include "records/lifecycle_records.h"
#include "records/runtime_ownership.h"
#include "files/durable_write.h"
#include "whisper/local_whisper.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "verbs/runtime_state.h"

namespace {

// The available-provider body with a local Whisper report merged in.
nlohmann::json whisperHealthBody(bool server, bool configured, const std::string& startupState) {
    // Starting from a body whose providers are available leaves Whisper as the only thing that
    // varies. The update replaces a top-level "whisper_health" entry as a whole; it does not merge
    // into its inner fields.
    nlohmann::json body = selfTestAvailableProviderBody();
    body.update(nlohmann::json{{"whisper_health",
                                {{"server", server},
                                 {"serverConfigured", configured},
                                 {"cli", true},
                                 {"startupState", startupState},
                                 {"lastError", nullptr}}}});
    return body;
}

}  // namespace

void whisperAndInPlaceStateChecks(SelfTestRun& run) {
    KivControlHelper& helper = run.helper();

    // The command-line tool is reported present in all three bodies, so the outcome depends on the
    // server flags and the startup state.
    const nlohmann::json loading = whisperHealthBody(false, true, "loading");
    const nlohmann::json ready = whisperHealthBody(true, true, "ready");
    const nlohmann::json batchOnly = whisperHealthBody(false, false, "unavailable");
    // An empty result means nothing blocks. The same loading body passes at 6.15.3 and fails at
    // 6.15.4 below, so the version alone switches the rule on.
    run.expect([&] { return !localWhisperReadinessFailure(loading, "6.15.3"); },
               "legacy server remains compatible with pre-readiness health");
    run.expect(
        [&] {
            const std::optional<std::string> failure = localWhisperReadinessFailure(loading, "6.15.4");
            return failure && failure->find("loading") != std::string::npos;
        },
        "eligible local Whisper blocks candidate verification while loading");
    run.expect([&] { return !localWhisperReadinessFailure(ready, "6.15.4"); },
               "ready local Whisper passes candidate verification");
    // The server is down here just as in the loading body. What differs is that none is configured
    // and the state is "unavailable", so there is nothing to wait for.
    run.expect([&] { return !localWhisperReadinessFailure(batchOnly, "6.15.4"); },
               "batch-only Whisper does not falsely block persistent-server readiness");

    // From here the helper treats the server as adopted in place, until the workspace checks remove it.
    const InPlaceRecord record{.plistPath = helper.paths().plistURL().string(), .adoptedAt = "test"};
    // Mode 0600 lets only the owner read and write the record. It must be written before the two
    // state checks below, which expect an adopted server.
    atomicWrite(record, helper.paths().inPlaceURL(), 0600);
    // Process 42 is both the loaded service and the sole listener on the HTTP port. The HTTPS port
    // has no listener, which must not stop the server from counting as managed.
    const OwnershipSnapshot snapshot{.serviceLoaded = true,
                                     .servicePID = 42,
                                     .listeners = {{kServerHTTPPort, {42}}, {kServerHTTPSPort, {}}},
                                     .launchAgentKind = LaunchAgentKind::knownLegacy};
    // The std::in_place tag builds the json directly inside the optional, which keeps json's own
    // implicit conversions out of it. It has nothing to do with the in-place record.
    const std::optional<nlohmann::json> capable(
        std::in_place,
        nlohmann::json{{"status", "ok"}, {"server", "ok"}, {"features", {{"claude", true}, {"codex", true}}}});
    run.expect([&] { return runtimeState(helper, snapshot, std::nullopt, capable) == RuntimeState::managedInPlace; },
               "in-place runtime requires provider capabilities");
    run.expect(
        [&] {
            return runtimeState(helper, snapshot, std::nullopt, selfTestUnavailableProviderBody()) ==
                   RuntimeState::managedDegraded;
        },
        "in-place HTTP-green provider failure is degraded");
}
