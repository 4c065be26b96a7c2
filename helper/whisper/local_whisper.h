#pragma once
// Whether the server's persistent local speech-recognition process (local Whisper) still holds up
// readiness, judged from one health reply or waited for by polling the running server.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

class KivControlHelper;

// The sentence that says why local Whisper blocks readiness, or nothing when it is ready, not set
// up (a batch-only server), not reported, or the server is older than the version that reports it.
std::optional<std::string> localWhisperReadinessFailure(const nlohmann::json& health, std::string_view serverVersion);

// Polls GET /api/health every 0.5 s (helper clock) until local Whisper is up. Throws HelperError
// when the time-out passes, when the server has no local Whisper set up, or when its start-up
// failed for good; the server keeps running in every case.
void waitForLocalWhisper(const KivControlHelper& helper, double timeoutSeconds = 60);
