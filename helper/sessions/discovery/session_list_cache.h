#pragma once
// The session list cache: the last full list of coding sessions, answered from while it is at
// most 7 days old. The fresh list writes it with the rows it walked; the quick list and the pet
// start from it. This reads it and builds the object it stores.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"

inline constexpr const char* sessionListCacheName = "session-list-cache.json";
inline constexpr double sessionListCacheMaxAge = 604800;

// The cached object while its savedAt is at most 7 days before `now` and not after it; nothing
// for a missing, unreadable or stale file or one without a readable savedAt.
std::optional<nlohmann::json> readSessionListCache(const std::filesystem::path& file, SessionTime now);
nlohmann::json sessionListCachePayload(const std::vector<SessionRow>& sessions, const DroppedCounts& dropped,
                                       bool enabled, const std::string& reason, bool partial, SessionTime savedAt);
