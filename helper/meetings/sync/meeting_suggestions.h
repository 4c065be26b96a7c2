#pragma once
// The merge engine's suggestions: recordings that seem to be one meeting (a glasses capture and a
// Fireflies import) or one that should be split. "meeting-suggestions" lists them as flat rows;
// "meeting-suggestion-accept", "-confirm" and "-dismiss" send the user's answer to one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "frame/command_arguments.h"

class KivControlHelper;

inline constexpr std::array<const char*, 5> suggestionStates{"open", "confirmed", "accepted", "dismissed", "all"};

// Eleven members; nothing without a non-empty string `id`. Without sides, one per Fireflies id
// and then one per glasses session id.
std::optional<nlohmann::json> suggestionProjection(const nlohmann::json& suggestion);
// Nine members; nothing without non-empty string `kind` and `id`. The server's own date, time and
// duration texts win over those made from `startMs` and `durationMinutes`.
std::optional<nlohmann::json> suggestionSide(const nlohmann::json& side);
// The local date ("yyyy-MM-dd") and time ("HH:mm") of a start in epoch milliseconds; both empty
// for 0 or less.
std::pair<std::string, std::string> suggestionSideStamp(std::int64_t startMs);
// "s_" and 16 lower-case hexadecimal digits.
bool validSuggestionID(const std::string& id);
std::string suggestionDecisionMessage(const std::string& verb);

void emitMeetingSuggestions(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingSuggestionDecision(const KivControlHelper& helper, const CommandArguments& args,
                                   const std::string& verb);
