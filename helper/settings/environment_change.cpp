// Checking, verifying and answering an environment change, for both apply routines.

#include "settings/environment_change.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "settings/restarted_server_verifiers.h"

// Works on its own copy, so a refused key leaves the caller's map as it was. Removals go first: a
// key that is both removed and set ends up with its new value.
std::map<std::string, std::string> changedEnvironment(std::map<std::string, std::string> environment,
                                                      const EnvironmentChange& change) {
    for (const std::string& key : change.removingKeys) {
        if (!KivControlHelper::isProviderEnvironmentKey(key)) throw HelperError("Unsupported environment key removal: " + key);
        environment.erase(key);
    }
    for (const auto& [key, value] : change.values) {
        if (!KivControlHelper::isProviderEnvironmentKey(key)) throw HelperError("Unsupported environment key: " + key);
        environment[key] = value;
    }
    return environment;
}

std::optional<std::string> verifyChange(const RestartedServerVerifiers& verifiers, const EnvironmentChange& change) {
    // Gives a pointer into the change's own values, or null when the key is not being written, so
    // verifiers run only for settings this change touches.
    const auto written = [&](const char* key) -> const std::string* {
        const auto found = change.values.find(key);
        return found == change.values.end() ? nullptr : &found->second;
    };
    std::optional<std::string> effectiveTier;
    if (const auto* tier = written("KIV_WHISPER_TRANSCRIPTION_TIER")) effectiveTier = verifiers.requireTranscriptionTier(*tier);
    if (const auto* value = written("KIV_DURABLE_QUERY_JOBS")) verifiers.requireBackgroundJobs(*value);
    if (const auto* value = written("KIV_WHISPER_MEETING_PREVIEW")) verifiers.requireMeetingPreview(*value);
    if (const auto* value = written("KIV_VIDEO_UPLOAD_V2")) verifiers.requireVideoUploadV2(*value);
    // Only "1" asks the verifier for the enabled state; any other value asks for the disabled one.
    if (const auto* value = written("KIV_CLAUDE_SESSIONS_ENABLED")) verifiers.requireClaudeSessions(*value == "1");
    if (const auto* value = written("KIV_BATCH_HQ_METAL")) verifiers.requireIdleMetalHq(*value == "1");
    if (const auto* value = written("KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK")) verifiers.requireAdaptiveAudioCleanup(*value);
    // Tests whether a value is present, not what it is: a required false is verified as well.
    if (change.requiredThreadAttach) verifiers.requireThreadAttach(*change.requiredThreadAttach);
    if (change.requiredMeetingLibrary) verifiers.requireMeetingLibrary(*change.requiredMeetingLibrary);
    if (change.requireContextProof) verifiers.requireContextBrowser();
    return effectiveTier;
}

bool runsBalancedFallback(const EnvironmentChange& change, const std::optional<std::string>& effectiveTier) {
    const auto tier = change.values.find("KIV_WHISPER_TRANSCRIPTION_TIER");
    // Both halves are needed. An empty effective tier compares unequal to "balanced", so a change
    // whose tier was not verified is no fallback.
    return tier != change.values.end() && tier->second == "max" && effectiveTier == "balanced";
}

std::string balancedFallbackMessage(bool restarted) {
    return std::string("Max transcription ") + (restarted ? "saved" : "is saved") +
           "; running Balanced fallback because Large-v3 is unavailable";
}

std::string lowercaseLabel(const std::string& label) {
    std::string lower = label;
    // Changes ASCII letters only, so "Kiv data" becomes "kiv data" and the bytes of other UTF-8
    // characters stay intact.
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return lower;
}

// The status is read during this call, so call it only once the change is finished; otherwise the
// reply describes the state before it.
AppliedChange appliedChange(const KivControlHelper& helper, std::string message) {
    return {std::move(message), helper.statusPicture()};
}

void emitAppliedChange(const KivControlHelper& helper, const AppliedChange& change) {
    helper.emit(true, change.message, change.details);
}
