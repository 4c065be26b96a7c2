// Version-gated feature flags, the requested transcription tier and the local model's readiness.

#include "status/server_features.h"

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"
#include "frame/whitespace_trim.h"

namespace {

// An enabled flag is null whenever its feature is not supported.
nlohmann::json whenSupported(bool supported, const std::optional<bool>& enabled) {
    // The null keeps a configured value from showing for a server too old for the feature: an
    // absent setting counts as on, so without this step an unsupported feature would be reported
    // as enabled.
    return supported ? orNull(enabled) : nlohmann::json(nullptr);
}

// Takes `supported` as an argument because its caller has already worked it out from the same
// health flag. A reported false therefore comes back as false, not null, and the caller needs no
// whenSupported() around this result.
std::optional<bool> backgroundJobsEnabled(const StatusInputs& inputs, bool supported) {
    const nlohmann::json* features = objectMember(inputs.healthObject(), "features");
    if (auto durable = boolMember(features, "durableQueryJobs")) return durable;
    if (!supported) return std::nullopt;
    // Reached without a health flag, for example while the server is stopped and its version comes
    // from the manifest. An unset key then gives true.
    return featureGateDefaultOn(inputs.configuredValue("KIV_DURABLE_QUERY_JOBS"));
}

std::optional<bool> threadAttachEnabled(const StatusInputs& inputs) {
    // A running server decides itself; an absent answer means off, whatever is configured.
    if (inputs.running()) return boolMember(inputs.healthObject(), "threadAttachEnabled") == true;
    // This answers for a server that is not running, so an unset key reads as on here, while a
    // running server that leaves the member out reads as off.
    return featureGateDefaultOn(inputs.configuredValue("KIV_THREAD_ATTACH_ENABLED"));
}

// The answer comes from the maintenance reply, not from health. Without a boolean there, the
// configured setting decides even while the server runs, unlike the thread attach and audio
// cleanup flags.
std::optional<bool> videoUploadEnabled(const StatusInputs& inputs) {
    if (auto enabled = boolMember(objectMember(inputs.maintenanceObject(), "videoUploads"), "enabled")) return enabled;
    return featureGateDefaultOn(inputs.configuredValue("KIV_VIDEO_UPLOAD_V2"));
}

std::optional<bool> adaptiveAudioCleanupEnabled(const StatusInputs& inputs) {
    const nlohmann::json* playback = objectMember(objectMember(inputs.healthObject(), "review_audio"), "adaptivePlayback");
    if (auto enabled = boolMember(playback, "enabled")) return enabled;
    // A running server that gives no boolean leaves the flag unknown. The configured value stands
    // in just for a server that is not running.
    if (inputs.running()) return std::nullopt;
    return featureGateDefaultOn(inputs.configuredValue("KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK"));
}

std::optional<bool> ollamaReady(const StatusInputs& inputs) {
    auto feature = boolMember(objectMember(inputs.healthObject(), "features"), "ollama");
    auto ready = boolMember(objectMember(inputs.healthObject(), "ollama_models"), "ready");
    // Both answers are needed before either counts: a feature flag of false with no "ready" member
    // gives unknown, not false.
    if (!feature || !ready) return std::nullopt;
    return *feature && *ready;
}

std::optional<std::string> ollamaModel(const StatusInputs& inputs) {
    auto model = stringMember(objectMember(inputs.healthObject(), "ollama_models"), "model");
    if (!model) return std::nullopt;
    std::string trimmed = trimWhitespaceAndNewlines(*model);
    // A name made of whitespace alone counts as no model, so the report shows null instead of a
    // blank name.
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace

// Comparing an empty optional with "0" yields unequal, which is what turns an absent setting on.
// The match is exact: "false" and "00" are on too.
bool featureGateDefaultOn(const std::optional<std::string>& value) { return value != "0"; }

std::optional<std::string> requestedTranscriptionTier(const StatusInputs& inputs) {
    const nlohmann::json* live = objectMember(
        objectMember(objectMember(inputs.healthObject(), "capabilities"), "transcription"), "live");
    if (auto tier = stringMember(live, "requestedTier")) return tier;
    // Reads the manifest's environment directly instead of configuredValue(), so a tier set in the
    // launch agent alone has no effect.
    if (auto tier = environmentValue(inputs.environments.manifest, "KIV_WHISPER_TRANSCRIPTION_TIER")) return tier;
    // The tier default arrived with the managed manifest's 6.21.0, whatever the server reports.
    if (inputs.manifest && versionAtLeast(inputs.manifest->version, "6.21.0")) return "balanced";
    return std::nullopt;
}

nlohmann::json serverFeatureFields(const StatusInputs& inputs) {
    const nlohmann::json* features = objectMember(inputs.healthObject(), "features");
    // The presence of the flag proves support, whatever its value: a health reply with
    // durableQueryJobs false gives supported true and enabled false, even below 6.21.5.
    const bool backgroundJobs = boolMember(features, "durableQueryJobs").has_value() || inputs.versionGate("6.21.5");
    const bool meetingPreview = inputs.versionGate("6.21.7");
    // Health can add support but not take it away: a reported false still leaves the version gate
    // to decide.
    const bool threadAttach = boolMember(inputs.healthObject(), "threadAttachSupported") == true ||
                              inputs.versionGate(KivControlHelper::threadAttachMinimumServer);
    const bool videoUpload = inputs.versionGate("6.27.3");
    const bool idleMetalHq = inputs.versionGate("6.21.20");
    const bool adaptiveAudio = inputs.versionGate("6.21.32");
    // These follow the loaded environment while the server runs, so an edited setting does not
    // show before the job has loaded it.
    const auto metal = inputs.currentValue("KIV_BATCH_HQ_METAL");
    const auto forceCpu = inputs.currentValue("KIV_BATCH_HQ_FORCE_CPU");
    // Idle Metal HQ is off unless its key is exactly "1", the reverse of featureGateDefaultOn(),
    // and the force-CPU key overrules it: with both at "1", enabled is false and the force-CPU
    // flag is true.
    return {
        {"contextBrowserSupported", inputs.versionGate(kContextBrowserMinimumServer)},
        {"backgroundJobsSupported", backgroundJobs},
        {"backgroundJobsEnabled", orNull(backgroundJobsEnabled(inputs, backgroundJobs))},
        {"meetingPreviewSupported", meetingPreview},
        {"meetingPreviewEnabled",
         whenSupported(meetingPreview, featureGateDefaultOn(inputs.currentValue("KIV_WHISPER_MEETING_PREVIEW")))},
        {"threadAttachSupported", threadAttach},
        {"threadAttachEnabled", whenSupported(threadAttach, threadAttachEnabled(inputs))},
        {"videoUploadV2Supported", videoUpload},
        {"videoUploadV2Enabled", whenSupported(videoUpload, videoUploadEnabled(inputs))},
        {"idleMetalHqSupported", idleMetalHq},
        {"idleMetalHqEnabled", whenSupported(idleMetalHq, metal == "1" && forceCpu != "1")},
        {"idleMetalHqForceCpu", whenSupported(idleMetalHq, forceCpu == "1")},
        {"adaptiveAudioCleanupSupported", adaptiveAudio},
        {"adaptiveAudioCleanupEnabled", whenSupported(adaptiveAudio, adaptiveAudioCleanupEnabled(inputs))},
        {"transcriptionRequestedTier", orNull(requestedTranscriptionTier(inputs))},
        {"ollamaReady", orNull(ollamaReady(inputs))},
        {"ollamaModel", orNull(ollamaModel(inputs))},
    };
}
