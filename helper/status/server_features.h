#pragma once
// Which optional server features exist and are switched on: each is supported from a server
// version (or when the server's health says so), and an unsupported feature is never "enabled".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "status/status_inputs.h"

// An on/off setting that is on unless it is exactly "0" (absent, empty and any other text are on).
bool featureGateDefaultOn(const std::optional<std::string>& value);

// The live requested tier from health, else the manifest's KIV_WHISPER_TRANSCRIPTION_TIER, else
// "balanced" for a manifest of version 6.21.0 or newer.
std::optional<std::string> requestedTranscriptionTier(const StatusInputs& inputs);

// "contextBrowserSupported", the supported and enabled flags of background jobs, meeting preview,
// thread attach, reliable video upload, idle Metal HQ (with its force-CPU flag) and adaptive
// audio cleanup, "transcriptionRequestedTier", "ollamaReady" and "ollamaModel".
nlohmann::json serverFeatureFields(const StatusInputs& inputs);
