#pragma once
// The needs-you queue: how many items wait for the user's review, read from a learning object or
// fetched from the server scripts, with a short-lived cache so that status polls stay cheap.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

class KivControlHelper;

// The number of waiting items a learning object (nullptr or a non-object: none) carries: its
// needs_you block's items or (capped) count, else the older needsYou array or integer; never its
// own count or to_review.
std::optional<std::int64_t> needsYouCount(const nlohmann::json* learning);

// The to-review number of a learning object (its needs-you count).
std::optional<std::int64_t> learningToReview(const nlohmann::json* learning);

// The reward flag: the block's boolean reward_enabled, else the learning object's own.
std::optional<bool> learningRewardEnabled(const nlohmann::json* learning);

// The needs-you block: a cache younger than 90 seconds, else the scripts' needs-you command (which
// refreshes the cache), else the cache of any age (without its reward flag past an hour). Never throws.
std::optional<nlohmann::json> fetchNeedsYouBlock(const KivControlHelper& helper);

// The JSON object a script printed: the whole trimmed text, else the text from its first "{" on,
// so that warning lines before the object are skipped; text after the object spoils it.
std::optional<nlohmann::json> parseJSONObject(std::string_view text);

// The cache's fetch instant: ISO 8601 text, or a finite number of seconds since 1970 the clock can
// hold; nothing for anything else.
std::optional<std::chrono::system_clock::time_point> needsYouCacheStamp(const nlohmann::json* fetchedAt);
