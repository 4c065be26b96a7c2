#pragma once
// The needs-you queue: how many items wait for the user's review, read from a learning object or
// fetched from the server scripts, with a short-lived cache so that status polls stay cheap.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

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
