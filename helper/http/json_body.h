#pragma once
// Request bodies for the local server: compact JSON with sorted keys, so that what the helper
// sends is the same bytes on every run.

#include <nlohmann/json.hpp>
#include <string>

// The object's JSON text (UTF-8, keys sorted, no extra white space). Throws when a value cannot be
// written as JSON.
std::string jsonBody(const nlohmann::json& object);
