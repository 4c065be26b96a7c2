// The version-gated feature flags, the default-on setting rule, the requested tier and the local
// model keys: which source decides a flag while the server runs and while it is stopped.

#include <gtest/gtest.h>

#include "status/server_features.h"
#include "status_inputs_builder.h"

namespace {

using nlohmann::json;
using Inputs = StatusInputsBuilder;

// The value is compared as an exact string, not parsed as a number or a boolean: "0" is off, while
// " 0", "00" and "false" all stay on, as do an empty and an absent value.
TEST(FeatureGateDefaultOn, OnlyAnExactZeroSwitchesOff) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, true}, {"", true}, {"1", true}, {"true", true}, {"0", false}, {" 0", true}, {"00", true},
        {"false", true},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(featureGateDefaultOn(value), expected) << value.value_or("<absent>");
    }
}

// Takes the builder through its conversion to const StatusInputs&. The temporary builder lives
// until the end of the full expression, and the json is returned by value, so a result may be kept
// after the builder is gone.
json features(const StatusInputs& inputs) { return serverFeatureFields(inputs); }

// Version 6.21.5 is the first that supports background jobs by number alone. At 6.21.4 a boolean
// durableQueryJobs in the health reply still proves support, and its value then decides whether
// they are enabled.
TEST(ServerFeatures, BackgroundJobsFollowTheHealthFlagOrTheVersion) {
    json result = features(Inputs().health({{"server_version", "6.21.4"}, {"features", {{"durableQueryJobs", false}}}}));
    EXPECT_EQ(result["backgroundJobsSupported"], true);
    EXPECT_EQ(result["backgroundJobsEnabled"], false);

    result = features(Inputs().health({{"server_version", "6.21.5"}, {"features", json::object()}}));
    EXPECT_EQ(result["backgroundJobsSupported"], true);
    EXPECT_EQ(result["backgroundJobsEnabled"], true) << "an absent setting is on";

    // No health reply means a stopped server, so the version and the setting both come from the
    // manifest.
    result = features(Inputs().manifest("6.21.5", {{"KIV_DURABLE_QUERY_JOBS", "0"}}));
    EXPECT_EQ(result["backgroundJobsEnabled"], false);

    // With the string "yes" ignored, only the version is left, and 6.21.4 is below the gate.
    // Enabled is then null rather than false, since the question does not arise for an unsupported
    // feature.
    result = features(Inputs().health({{"server_version", "6.21.4"}, {"features", {{"durableQueryJobs", "yes"}}}}));
    EXPECT_EQ(result["backgroundJobsSupported"], false) << "a flag of another type does not count";
    EXPECT_EQ(result["backgroundJobsEnabled"], nullptr);
}

// "6.21" has two numbers and passes no gate, so each Supported key is false and each Enabled key
// is null. A reader must keep these apart: false is an answer, null means there is none.
TEST(ServerFeatures, AVersionWithoutThreeNumbersGatesNothing) {
    const json result = features(Inputs().health({{"server_version", "6.21"}}));
    for (const char* key : {"contextBrowserSupported", "backgroundJobsSupported", "meetingPreviewSupported",
                            "threadAttachSupported", "videoUploadV2Supported", "idleMetalHqSupported",
                            "adaptiveAudioCleanupSupported"}) {
        EXPECT_EQ(result[key], false) << key;
    }
    for (const char* key : {"backgroundJobsEnabled", "meetingPreviewEnabled", "threadAttachEnabled",
                            "videoUploadV2Enabled", "idleMetalHqEnabled", "idleMetalHqForceCpu",
                            "adaptiveAudioCleanupEnabled"}) {
        EXPECT_EQ(result[key], nullptr) << key;
    }
    EXPECT_EQ(features(Inputs().health({{"server_version", "6.21"}, {"threadAttachSupported", true}}))
                  ["threadAttachSupported"],
              true)
        << "the health flag decides without a version";
}

// Stopped, the setting decides and defaults to on. Running, the manifest's "1" is not consulted:
// the health reply carries no threadAttachEnabled, so the result is false although the version
// supports the feature.
TEST(ServerFeatures, ThreadAttachAsksTheRunningServerAndTheSettingOtherwise) {
    EXPECT_EQ(features(Inputs().manifest("6.29.0", {{"KIV_THREAD_ATTACH_ENABLED", "0"}}))["threadAttachEnabled"], false);
    EXPECT_EQ(features(Inputs().manifest("6.29.0"))["threadAttachEnabled"], true);
    const json running = features(Inputs()
                                      .manifest("6.29.0", {{"KIV_THREAD_ATTACH_ENABLED", "1"}})
                                      .health({{"server_version", "6.29.0"}}));
    EXPECT_EQ(running["threadAttachSupported"], true);
    EXPECT_EQ(running["threadAttachEnabled"], false) << "a running server without the flag has it off";
}

// The two environments disagree on purpose, so each result reveals which one was read. Stopped,
// the configured values give preview off and Metal on; running, the loaded job gives preview on by
// default and Metal off.
TEST(ServerFeatures, MeetingPreviewAndMetalReadTheLoadedJobOnlyWhileRunning) {
    const Environment configured{{"KIV_WHISPER_MEETING_PREVIEW", "0"}, {"KIV_BATCH_HQ_METAL", "1"}};
    const Environment loaded{{"KIV_BATCH_HQ_METAL", "1"}, {"KIV_BATCH_HQ_FORCE_CPU", "1"}};
    json stopped = features(Inputs().manifest("6.21.20", configured).loaded(loaded));
    EXPECT_EQ(stopped["meetingPreviewEnabled"], false);
    EXPECT_EQ(stopped["idleMetalHqEnabled"], true);
    EXPECT_EQ(stopped["idleMetalHqForceCpu"], false);

    // This health reply has no server_version, so the gate still uses the manifest's 6.21.20; the
    // reply serves only to mark the server as running. In the loaded job KIV_BATCH_HQ_METAL is
    // "1", but KIV_BATCH_HQ_FORCE_CPU is "1" too and overrides it.
    json running = features(Inputs().manifest("6.21.20", configured).loaded(loaded).health({{"ok", true}}));
    EXPECT_EQ(running["meetingPreviewEnabled"], true) << "not in the loaded job: on";
    EXPECT_EQ(running["idleMetalHqEnabled"], false);
    EXPECT_EQ(running["idleMetalHqForceCpu"], true);

    // Metal is off unless configured, unlike the meeting preview, which is on unless switched off.
    json metalAbsent = features(Inputs().manifest("6.21.20"));
    EXPECT_EQ(metalAbsent["idleMetalHqEnabled"], false);
    EXPECT_EQ(metalAbsent["idleMetalHqForceCpu"], false);
}

TEST(ServerFeatures, VideoUploadsPreferTheMaintenanceReply) {
    EXPECT_EQ(features(Inputs()
                           .manifest("6.27.3", {{"KIV_VIDEO_UPLOAD_V2", "0"}})
                           .maintenance({{"videoUploads", {{"enabled", true}}}}))["videoUploadV2Enabled"],
              true);
    // The string "on" is not a boolean, so the reply is passed over and the manifest's "0" gives
    // false.
    EXPECT_EQ(features(Inputs()
                           .manifest("6.27.3", {{"KIV_VIDEO_UPLOAD_V2", "0"}})
                           .maintenance({{"videoUploads", {{"enabled", "on"}}}}))["videoUploadV2Enabled"],
              false);
    // One patch version below 6.27.3 the feature is unsupported, so the key is null instead of the
    // default on.
    EXPECT_EQ(features(Inputs().manifest("6.27.2"))["videoUploadV2Enabled"], nullptr);
}

// Three outcomes for the same version: a running server that is silent gives null, a stopped one
// takes the default true, and an explicit false in review_audio is passed on.
TEST(ServerFeatures, AdaptiveAudioCleanupIsUnknownForARunningServerThatDoesNotSay) {
    EXPECT_EQ(features(Inputs().manifest("6.21.32").health({{"server_version", "6.21.32"}}))
                  ["adaptiveAudioCleanupEnabled"],
              nullptr);
    EXPECT_EQ(features(Inputs().manifest("6.21.32"))["adaptiveAudioCleanupEnabled"], true);
    EXPECT_EQ(features(Inputs().health({{"server_version", "6.21.32"},
                                        {"review_audio", {{"adaptivePlayback", {{"enabled", false}}}}}}))
                  ["adaptiveAudioCleanupEnabled"],
              false);
}

// Presence decides, not content: the empty manifest value hides the launch agent's "0" and then
// counts as on. Only when the manifest lacks the key is the launch agent's value read.
TEST(ServerFeatures, TheSettingIsTheManifestsBeforeTheLaunchAgents) {
    const json result = features(Inputs()
                                     .manifest("6.21.5", {{"KIV_DURABLE_QUERY_JOBS", ""}})
                                     .launchAgent({{"KIV_DURABLE_QUERY_JOBS", "0"}}));
    EXPECT_EQ(result["backgroundJobsEnabled"], true) << "an empty manifest value still wins";
    EXPECT_EQ(features(Inputs().manifest("6.21.5").launchAgent({{"KIV_DURABLE_QUERY_JOBS", "0"}}))
                  ["backgroundJobsEnabled"],
              false);
}

// The live reply comes first, then the manifest's setting, then a default by version. The setting
// works even at 6.20.0, but the default "balanced" starts at 6.21.0, so 6.20.9 without a setting
// yields no tier.
TEST(ServerFeatures, RequestedTierFallsBackToTheManifest) {
    const json live = {{"capabilities", {{"transcription", {{"live", {{"requestedTier", "max"}}}}}}}};
    EXPECT_EQ(requestedTranscriptionTier(Inputs().health(live).manifest("6.21.0")), "max");
    EXPECT_EQ(requestedTranscriptionTier(Inputs().manifest("6.20.0", {{"KIV_WHISPER_TRANSCRIPTION_TIER", "max"}})),
              "max");
    EXPECT_EQ(requestedTranscriptionTier(Inputs().manifest("6.21.0")), "balanced");
    EXPECT_EQ(requestedTranscriptionTier(Inputs().manifest("6.20.9")), std::nullopt);
    EXPECT_EQ(requestedTranscriptionTier(Inputs().launchAgent({{"KIV_WHISPER_TRANSCRIPTION_TIER", "max"}})),
              std::nullopt)
        << "only the manifest's setting counts";
}

// A ready flag needs features.ollama and ollama_models.ready together; with the second missing the
// key is null, not false. The model name is trimmed at both ends, and a name of whitespace alone
// becomes null.
TEST(ServerFeatures, OllamaKeysNeedBothBooleansAndAModelName) {
    json result = features(Inputs().health({{"features", {{"ollama", true}}}}));
    EXPECT_EQ(result["ollamaReady"], nullptr);
    result = features(Inputs().health({{"features", {{"ollama", true}}}, {"ollama_models", {{"ready", false}}}}));
    EXPECT_EQ(result["ollamaReady"], false);
    result = features(Inputs().health({{"ollama_models", {{"model", " \n\t "}}}}));
    EXPECT_EQ(result["ollamaModel"], nullptr);
    result = features(Inputs().health({{"ollama_models", {{"model", " llama3.1:8b\n"}}}}));
    EXPECT_EQ(result["ollamaModel"], "llama3.1:8b");
}

}  // namespace
