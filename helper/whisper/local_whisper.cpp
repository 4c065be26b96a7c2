// Local Whisper readiness: one health reply judged, or the running server polled until ready.

#include "whisper/local_whisper.h"

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/maintenance_status.h"

namespace {

constexpr const char* firstReportingVersion = "6.15.4";
constexpr int healthTimeout = 12;
constexpr double pollInterval = 0.5;

// The fields of the health reply's "whisper_health" object, each read with its default.
struct WhisperHealth {
    bool serverConfigured = false;
    bool serverReady = false;
    std::string startupState = "not_started";
    std::optional<std::string> lastError;

    // "loading: model missing", or the bare state when no error is reported.
    std::string reason() const { return lastError ? startupState + ": " + *lastError : startupState; }
    bool failedForGood() const { return startupState == "failed" || startupState == "unavailable"; }
};

std::optional<WhisperHealth> whisperHealth(const nlohmann::json& health) {
    const nlohmann::json* object = objectMember(&health, "whisper_health");
    if (!object) return std::nullopt;
    WhisperHealth whisper;
    whisper.serverConfigured = boolMember(object, "serverConfigured") == true;
    whisper.serverReady = boolMember(object, "server") == true;
    if (auto state = stringMember(object, "startupState")) whisper.startupState = *state;
    whisper.lastError = stringMember(object, "lastError");
    return whisper;
}

std::optional<WhisperHealth> polledWhisperHealth(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.timeout = healthTimeout;
    auto reply = localServerRequest(helper, "/api/health", options);
    if (!reply || reply->status != 200 || !reply->body) return std::nullopt;
    return whisperHealth(*reply->body);
}

}  // namespace

std::optional<std::string> localWhisperReadinessFailure(const nlohmann::json& health, std::string_view serverVersion) {
    if (!versionAtLeast(serverVersion, firstReportingVersion)) return std::nullopt;
    auto whisper = whisperHealth(health);
    // A batch-only set-up has no persistent process to wait for.
    if (!whisper || !whisper->serverConfigured || whisper->serverReady) return std::nullopt;
    return (whisper->lastError ? "Local Whisper " : "Local Whisper is ") + whisper->reason();
}

void waitForLocalWhisper(const KivControlHelper& helper, double timeoutSeconds) {
    helper.progress("Verifying local Whisper…");
    const Clock& clock = helper.clock();
    const double deadline = clock.uptime() + timeoutSeconds;
    std::string lastReason = "Whisper health did not answer";
    for (;;) {
        // Tested before each request only: a request begun in time runs to its own end.
        if (clock.uptime() >= deadline) {
            throw HelperError("Local Whisper did not become ready (" + lastReason + "); the server remains available.");
        }
        if (auto whisper = polledWhisperHealth(helper)) {
            if (whisper->serverReady) return;
            if (!whisper->serverConfigured) {
                throw HelperError("Local Whisper prerequisites are not installed; the server remains available.");
            }
            lastReason = whisper->reason();
            if (whisper->failedForGood()) {
                throw HelperError("Local Whisper failed to recover (" + lastReason + "); the server remains available.");
            }
        }
        clock.sleep(pollInterval);
    }
}
