#pragma once
// The key groups of the status reply that come straight from the server's replies and the
// manifest: versions and provider health, context, maintenance activity, server capabilities,
// and speech and transcription. Pure functions of the gathered inputs.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "status/status_inputs.h"

// "version", "installedVersion", "desiredState", "providerCapabilitiesReady",
// "providerCapabilityError", "lastProofSummary" and "apiURL" (on the port the helper asks, a test
// port included). `managedFailure` is the provider check's sentence (made only for the helper's own
// or an adopted server).
nlohmann::json versionKeys(const StatusInputs& inputs, const std::optional<std::string>& managedFailure,
                           const std::optional<std::string>& lastProofSummary);

// "contextAvailable", "contextState", "contextProtocol" and the memory and threads keys.
nlohmann::json contextKeys(const StatusInputs& inputs);

// "safeToRestart" (trusted only from the lease contract or an adopted server), the job counts and
// the reliable video upload counters.
nlohmann::json maintenanceActivityKeys(const StatusInputs& inputs, bool managedContract);

// The morning brief keys, "tasksGate", "claudeSessionsEnabled" and "threadAttachProviders".
nlohmann::json serverCapabilityKeys(const StatusInputs& inputs);

// Whisper, live preview, speaker identification, the loaded Ollama model, the transcription tier
// and commit model, HQ polish and the vocabulary.
nlohmann::json speechKeys(const StatusInputs& inputs);
