// The status keys read from the server's replies: which source wins, what is copied as sent and
// what is read only when it has the expected type.

#include <gtest/gtest.h>

#include "status/status_key_groups.h"
#include "status_inputs_builder.h"

namespace {

using nlohmann::json;
using Inputs = StatusInputsBuilder;

// Wraps the members at capabilities.transcription.live, the place in the health reply where the
// speech keys look for the live transcription state.
json live(const json& members) { return {{"capabilities", {{"transcription", {{"live", members}}}}}}; }

// Each case leaves out or spoils the stronger source, so the next one in line has to supply the
// version.
TEST(VersionKeys, MaintenanceThenHealthThenManifest) {
    // The deduced return type is a plain json value, so the member is copied out before the object
    // returned by versionKeys is destroyed.
    const auto version = [](const StatusInputs& inputs) { return versionKeys(inputs, std::nullopt, std::nullopt)["version"]; };
    const Inputs both = Inputs().maintenance({{"serverVersion", "6.30.0"}}).health({{"server_version", "6.29.0"}});
    EXPECT_EQ(version(both), "6.30.0");
    EXPECT_EQ(both.build().effectiveVersion(), "6.30.0");

    const Inputs healthOnly = Inputs().health({{"server_version", "6.29.0"}}).manifest("6.28.1");
    EXPECT_EQ(version(healthOnly), "6.29.0");
    EXPECT_EQ(healthOnly.build().effectiveVersion(), "6.29.0");

    // The reported key and the gate version part ways here. The key copies the number 6 from the
    // maintenance reply, while effectiveVersion skips it as no string and takes "6.29.0" from
    // health. A change that made both use one lookup would break one of these checks.
    const Inputs numeric = Inputs().maintenance({{"serverVersion", 6}}).health({{"server_version", "6.29.0"}});
    EXPECT_EQ(version(numeric), 6) << "copied as received";
    EXPECT_EQ(numeric.build().effectiveVersion(), "6.29.0") << "the gate version needs a string";

    EXPECT_EQ(version(Inputs().manifest("6.28.1")), "6.28.1");
    EXPECT_EQ(version(Inputs()), nullptr);
}

// The second argument of versionKeys is the failure text and the third the proof summary; both are
// passed through to the keys. Readiness needs a health reply and no failure text.
TEST(VersionKeys, ProviderReadinessNeedsARunningServerWithoutFailure) {
    json keys = versionKeys(Inputs().manifest("6.28.1"), "health endpoint did not answer", std::nullopt);
    EXPECT_EQ(keys["providerCapabilitiesReady"], false);
    EXPECT_EQ(keys["providerCapabilityError"], "health endpoint did not answer");
    EXPECT_EQ(keys["installedVersion"], "6.28.1");
    // The builder sets no desired state, so "running" is what a manifest without one reports.
    EXPECT_EQ(keys["desiredState"], "running");

    keys = versionKeys(Inputs().health({{"status", "ok"}}), std::nullopt, "3 proved");
    EXPECT_EQ(keys["providerCapabilitiesReady"], true);
    EXPECT_EQ(keys["providerCapabilityError"], nullptr);
    EXPECT_EQ(keys["lastProofSummary"], "3 proved");
    // With no port given in the inputs, the address falls back to port 3141.
    EXPECT_EQ(keys["apiURL"], "http://127.0.0.1:3141");
}

TEST(ContextKeys, StateFollowsTheReplyThenAvailabilityThenTheGate) {
    struct Case {
        const char* name;
        // Held by value: the conversion from the temporary builder is copied into the row, so the
        // array does not refer to builders that are gone.
        StatusInputs inputs;
        json state;
    };
    const Case cases[] = {
        {"below the gate", Inputs().health({{"server_version", "6.21.34"}}), nullptr},
        {"four-part version is below the gate", Inputs().health({{"server_version", "6.21.35.1"}}), nullptr},
        {"at the gate without a reply", Inputs().health({{"server_version", "6.21.35"}}), "unavailable"},
        {"available without a state", Inputs().health({{"server_version", "6.21.35"}}).context({{"available", true}}),
         "ready"},
        {"the reply's own state", Inputs().context({{"available", true}, {"state", "degraded"}}), "degraded"},
        {"a null state is copied", Inputs().context({{"state", nullptr}}), nullptr},
    };
    // The last row tells a missing state from a null one: a null that the server sent is copied
    // and neither availability nor the version replaces it.
    for (const auto& item : cases) EXPECT_EQ(contextKeys(item.inputs)["contextState"], item.state) << item.name;
}

// Without a context reply the counts are 0, but contextAvailable is null because nobody has
// answered that question.
TEST(ContextKeys, CountsDefaultToZeroButANullIsCopied) {
    json keys = contextKeys(Inputs());
    EXPECT_EQ(keys["memoryCount"], 0);
    EXPECT_EQ(keys["threadCount"], 0);
    EXPECT_EQ(keys["activeThreadCount"], 0);
    EXPECT_EQ(keys["contextAvailable"], nullptr);

    // Memory sends a reason without a state, so the reason "indexing" stands in as its state.
    // Threads send both, and there the state "ready" wins over the reason "x".
    keys = contextKeys(Inputs().context({{"protocol", 2},
                                         {"memory", {{"total", nullptr}, {"reason", "indexing"}}},
                                         {"threads", {{"total", 57}, {"active", 6}, {"state", "ready"}, {"reason", "x"}}}}));
    EXPECT_EQ(keys["memoryCount"], nullptr);
    EXPECT_EQ(keys["memoryState"], "indexing");
    EXPECT_EQ(keys["threadCount"], 57);
    EXPECT_EQ(keys["activeThreadCount"], 6);
    EXPECT_EQ(keys["threadState"], "ready");
    EXPECT_EQ(keys["contextProtocol"], 2);
}

// The panel's words that say to wait follow what a drain would wait on: the kinds of work the
// server counts, an upload that blocks the restart, a gate, and nothing else.
TEST(MaintenanceActivityKeys, SayWhetherADrainWouldWaitOnWork) {
    // Only numeric counts above zero in activeByKind make a drain wait: the chat count "2" is a
    // string and is ignored. In the fifth row activeJobs is 2, yet the answer is false, because
    // that total is not what the drain looks at.
    const struct {
        const char* name;
        json maintenance;
        bool waits;
    } rows[] = {
        {"a meeting under way", {{"lifecycle", {{"activeByKind", {{"meeting", 1}}}}}}, true},
        {"kinds counted none", {{"lifecycle", {{"activeByKind", {{"meeting", 0}, {"chat", "2"}}}}}}, false},
        {"an upload that blocks the restart", {{"videoUploads", {{"blocksRestart", true}}}}, true},
        {"a gate held", {{"lifecycle", {{"blockedGate", {{"reason", "capture"}}}}}}, true},
        {"jobs the drain does not count", {{"activeJobs", 2}, {"lifecycle", {{"activeByKind", json::object()}}}}, false},
        {"no maintenance status", json(), false},
    };
    for (const auto& row : rows) {
        // A null row stands for no maintenance reply at all, so the setter is not called; passing
        // the null on would instead store a reply whose body is null.
        const json keys = row.maintenance.is_null() ? maintenanceActivityKeys(Inputs(), true)
                                                    : maintenanceActivityKeys(Inputs().maintenance(row.maintenance), true);
        EXPECT_EQ(keys["drainWaitsOnWork"], row.waits) << row.name;
    }
}

// The boolean argument says whether the contract holds. The same reply with safeToRestart true
// gives false without the contract and true with it or with inPlace set. A reply that lacks the
// field gives false even under the contract.
TEST(MaintenanceActivityKeys, SafeToRestartIsTrustedOnlyFromTheContractOrAnAdoptedServer) {
    const json maintenance = {{"safeToRestart", true}, {"activeJobs", 2}, {"contractVersion", 1}};
    EXPECT_EQ(maintenanceActivityKeys(Inputs().maintenance(maintenance), false)["safeToRestart"], false);
    EXPECT_EQ(maintenanceActivityKeys(Inputs().maintenance(maintenance), true)["safeToRestart"], true);
    EXPECT_EQ(maintenanceActivityKeys(Inputs().maintenance(maintenance).inPlace(), false)["safeToRestart"], true);
    EXPECT_EQ(maintenanceActivityKeys(Inputs().maintenance(json::object()), true)["safeToRestart"], false);

    // Missing numbers are not treated alike: activeJobs stays null when the server leaves it out,
    // while the absent finalizing count of the video uploads becomes 0 beside its reported
    // siblings.
    const json keys = maintenanceActivityKeys(
        Inputs().maintenance({{"activeTranscriptionSessions", 1},
                              {"videoUploads", {{"receiving", 2}, {"unacknowledgedPublished", 1}, {"blocksRollback", true}}}}),
        true);
    EXPECT_EQ(keys["activeJobs"], nullptr);
    EXPECT_EQ(keys["activeTranscriptionSessions"], 1);
    EXPECT_EQ(keys["videoUploadV2Receiving"], 2);
    EXPECT_EQ(keys["videoUploadV2Finalizing"], 0);
    EXPECT_EQ(keys["videoUploadV2Unacknowledged"], 1);
    EXPECT_EQ(keys["videoUploadV2BlocksRollback"], true);
}

// Covers three independent groups of keys from the same health reply.
TEST(ServerCapabilityKeys, MorningBriefClaudeSessionsAndProviders) {
    json keys = serverCapabilityKeys(Inputs().health({{"features", {{"morningBrief", true}}}}));
    EXPECT_EQ(keys["morningBriefSupported"], true);
    // The feature flag alone proves support, but the details live in the capabilities object, so
    // each of them stays null.
    for (const char* key : {"morningBriefEnabled", "morningBriefTime", "morningBriefTimezone", "morningBriefNextRunAt",
                            "morningBriefLastRunAt", "morningBriefLastRunStatus", "morningBriefGate"}) {
        EXPECT_EQ(keys[key], nullptr) << key;
    }
    // The capabilities object proves support too, even with the feature flag false, and its values
    // are copied from there. The tasks gate comes from its own sibling object.
    keys = serverCapabilityKeys(Inputs().health(
        {{"features", {{"morningBrief", false}}},
         {"capabilities", {{"morningBrief", {{"enabled", true}, {"time", "07:30"}}}, {"tasks", {{"gate", "enabled"}}}}}}));
    EXPECT_EQ(keys["morningBriefSupported"], true);
    EXPECT_EQ(keys["morningBriefTime"], "07:30");
    EXPECT_EQ(keys["tasksGate"], "enabled");

    struct Case {
        const char* name;
        StatusInputs inputs;
        json enabled;
    };
    // Claude sessions are opt-in: for a stopped server only the exact value "1" enables them, so
    // "true" and an absent setting both give false. Once a server runs, its health feature alone
    // decides, and a reply without it gives null although the manifest says "1".
    const Case cases[] = {
        {"stopped, configured 1", Inputs().manifest("6.28.1", {{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}}), true},
        {"stopped, configured true", Inputs().manifest("6.28.1", {{"KIV_CLAUDE_SESSIONS_ENABLED", "true"}}), false},
        {"stopped, nothing configured", Inputs().manifest("6.28.1"), false},
        {"running without the feature",
         Inputs().manifest("6.28.1", {{"KIV_CLAUDE_SESSIONS_ENABLED", "1"}}).health(json::object()), nullptr},
        {"running with the feature", Inputs().health({{"features", {{"claudeSessions", false}}}}), false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(serverCapabilityKeys(item.inputs)["claudeSessionsEnabled"], item.enabled) << item.name;
    }

    // A braced list of two plain strings makes a json array, not an object, because its elements
    // are not pairs themselves.
    EXPECT_EQ(serverCapabilityKeys(Inputs().health({{"threadAttachProviders", {"claude", "codex"}}}))
                  ["threadAttachProviders"],
              json({"claude", "codex"}));
    // One element of the wrong type discards the whole list: "claude" is not kept when a 3 stands
    // beside it.
    EXPECT_EQ(serverCapabilityKeys(Inputs().health({{"threadAttachProviders", {"claude", 3}}}))["threadAttachProviders"],
              json::array());
}

// The order is the live reply's model, the manifest's model setting, then a model derived from the
// requested tier: "max" maps to large-v3 and "balanced" to turbo. The "medium" case also shows the
// setting beating the tier, since 6.21.0 alone would default to balanced and so to turbo.
TEST(SpeechKeys, CommitModelFallsBackThroughTheManifestAndTheTier) {
    const auto commitModel = [](const StatusInputs& inputs) { return speechKeys(inputs)["transcriptionRequestedCommitModel"]; };
    EXPECT_EQ(commitModel(Inputs().health(live({{"requestedCommitModel", "small"}}))), "small");
    EXPECT_EQ(commitModel(Inputs().manifest("6.21.0", {{"KIV_WHISPER_COMMIT_MODEL", "medium"}})), "medium");
    EXPECT_EQ(commitModel(Inputs().health(live({{"requestedTier", "max"}}))), "large-v3");
    EXPECT_EQ(commitModel(Inputs().manifest("6.21.0", {{"KIV_WHISPER_TRANSCRIPTION_TIER", "balanced"}})), "turbo");
    EXPECT_EQ(commitModel(Inputs()), nullptr);
    EXPECT_EQ(commitModel(Inputs().launchAgent({{"KIV_WHISPER_COMMIT_MODEL", "medium"}})), nullptr)
        << "the launch agent's value is not used";
}

// An explicit commitDegraded from the server has the last word. Otherwise the tier is degraded
// when one was requested and the effective tier differs or is missing; with nothing requested
// there is nothing to fall short of.
TEST(SpeechKeys, TierDegradedAndReason) {
    struct Case {
        const char* name;
        json live;
        bool degraded;
    };
    const Case cases[] = {
        {"effective differs", {{"requestedTier", "max"}, {"effectiveTier", "balanced"}}, true},
        {"the server says not degraded",
         {{"requestedTier", "max"}, {"effectiveTier", "balanced"}, {"commitDegraded", false}}, false},
        {"requested alone", {{"requestedTier", "max"}}, true},
        {"same tier", {{"requestedTier", "max"}, {"effectiveTier", "max"}}, false},
        {"nothing requested", {{"effectiveTier", "balanced"}}, false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(speechKeys(Inputs().health(live(item.live)))["transcriptionTierDegraded"], item.degraded) << item.name;
    }
    // commitReason is preferred only as a string. When it is the number 3 it is passed over, and
    // the general reason is then copied as sent, even as the number 7.
    EXPECT_EQ(speechKeys(Inputs().health(live({{"commitReason", "memory"}, {"reason", "x"}})))["transcriptionTierReason"],
              "memory");
    EXPECT_EQ(speechKeys(Inputs().health(live({{"commitReason", 3}, {"reason", 7}})))["transcriptionTierReason"], 7);
}

// The specific previewDegraded flag is preferred, and its false is an answer: the general degraded
// flag of true does not replace it.
TEST(SpeechKeys, PreviewHqAndWhisper) {
    EXPECT_EQ(speechKeys(Inputs().health(live({{"degraded", true}})))["livePreviewDegraded"], true);
    EXPECT_EQ(speechKeys(Inputs().health(live({{"previewDegraded", false}, {"degraded", true}})))["livePreviewDegraded"],
              false);

    // An empty hq object is enough to report the default model large-v3, while readiness stays
    // null because the server did not state it. Without the hq object the model is null as well.
    const json emptyHq = {{"capabilities", {{"transcription", {{"hq", json::object()}}}}}};
    EXPECT_EQ(speechKeys(Inputs().health(emptyHq))["hqPolishModel"], "large-v3");
    EXPECT_EQ(speechKeys(Inputs().health(emptyHq))["hqPolishReady"], nullptr);
    EXPECT_EQ(speechKeys(Inputs().health(json::object()))["hqPolishModel"], nullptr);

    // Wrong types end differently by key: the string "yes" for the Whisper server reads as not
    // ready, while a numeric speaker_id becomes null.
    const json keys = speechKeys(Inputs().health({{"whisper_health", {{"server", "yes"}, {"circuitOpen", true},
                                                                      {"startupState", "ready"}}},
                                                  {"speaker_id", 1}}));
    EXPECT_EQ(keys["whisperReady"], false);
    EXPECT_EQ(keys["whisperCircuitOpen"], true);
    EXPECT_EQ(keys["whisperStartupState"], "ready");
    EXPECT_EQ(keys["speakerId"], nullptr);
}

// The manifest's value may not have reached the job yet, so it gives null here; only a value found
// through the loaded job's lookup is reported.
TEST(SpeechKeys, TheOllamaModelIsTheLoadedJobsNotTheConfiguredOne) {
    EXPECT_EQ(speechKeys(Inputs().manifest("6.28.1", {{"KIV_OLLAMA_MODEL", "llama"}}))["ollamaConfiguredModel"], nullptr);
    EXPECT_EQ(speechKeys(Inputs().loaded({{"KIV_OLLAMA_MODEL", "qwen"}}))["ollamaConfiguredModel"], "qwen");
}

}  // namespace
