#pragma once
// "recent-messages": today's glasses conversation, newest first, each turn and attachment cut down
// to the fields and values the application knows. This is where the server's word about a message
// is checked; nothing off these lists reaches the application, and every text of the answer is
// masked of credentials (`ServerTextRedaction`) before anything cuts it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "frame/command_arguments.h"

class KivControlHelper;

// 1 to `max` characters, each an ASCII letter or digit, ".", "_", ":" or "-".
bool validToken(std::string_view text, std::size_t max);
// 1 to 64 characters: a lower-case ASCII letter or digit, then those or "-".
bool validOriginID(std::string_view text);
// An internet date-time with a zone, with or without a fraction of a second.
bool validMediaTimestamp(std::string_view text);

// The attachment's six required members and its optional ones that pass; nothing when the value
// is no object or a required member fails.
std::optional<nlohmann::json> normalizeAttachment(const nlohmann::json& value);
// At most five surviving attachments, the first of each id; empty unless `value` is an array.
nlohmann::json normalizeAttachments(const nlohmann::json* value);
// The message's known members that pass their rules; never fails.
nlohmann::json normalizeRecentMessage(const nlohmann::json& message);
// The newest `limit` (clamped to 1..100) of the server's messages (oldest first), normalised.
nlohmann::json sliceRecentMessages(const std::vector<nlohmann::json>& messages, std::int64_t limit);

void emitRecentMessages(const KivControlHelper& helper, const CommandArguments& args);
