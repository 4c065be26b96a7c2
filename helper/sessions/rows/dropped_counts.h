#pragma once
// The counts of session files a list left out, as every list, the cache and the search carry them.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

// Counts of session files left out, under "age", "limit" and "oversized".
using DroppedCounts = std::map<std::string, std::int64_t>;
DroppedCounts noDroppedCounts();
nlohmann::json droppedCountsJSON(const DroppedCounts& dropped);
// The counts under `dropped` of a list reply or a cache, each read leniently and never below 0.
DroppedCounts agentSessionDroppedProjection(const nlohmann::json& listOrCache);
