#pragma once
// The doctor rows that only the server's health body can tell: the Ollama model it has ready and
// the state of its Whisper service. Each row is shown only when the body speaks of it.

#include <nlohmann/json.hpp>
#include <optional>

#include "status/doctor_check.h"

// ("ok", the model's name) when the features say Ollama is on and "ollama_models" says a named
// model is ready; nothing otherwise.
std::optional<DoctorCheck> ollamaCheck(const std::optional<nlohmann::json>& health);

// The Whisper service's state from "whisper_health": "ok" when it serves, "error" when it is
// configured but does not, "warning" otherwise; the startup state and the start of the last error.
std::optional<DoctorCheck> whisperServerCheck(const std::optional<nlohmann::json>& health);
