#pragma once
// One hit of the memory and thread search as the application reads it: seventeen keys of fixed
// types, named as the server names them (snake_case where it uses it).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Nothing for a row without a non-empty string `id`; `kind` is the caller's ("memory", "thread").
std::optional<nlohmann::json> contextSearchHitProjection(const nlohmann::json& row, const std::string& kind);
