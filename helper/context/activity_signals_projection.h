#pragma once
// The Activity window's marks: from nine server answers, one number (what waits on the user) and
// one newest stamp (what the dot compares) per section, and the legend that explains both. Pure:
// the command that gathers the answers lives in activity_signals_command.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* activitySignalsLegend = "Number = needs you \u00B7 Dot = new since you last opened it";

// One server answer: an object, or nothing when the route gave none.
using SignalAnswer = std::optional<nlohmann::json>;

// The reply's details: the marks messages, speakers, meetings, memories, threads, sessions and
// tasks, each with its fixed keys (null where its answer gave nothing) and its source, and the
// legend. Never fails.
nlohmann::json activitySignalsProjection(const SignalAnswer& messages, const SignalAnswer& extAudio,
                                         const SignalAnswer& orphans, const SignalAnswer& meetings,
                                         const SignalAnswer& context, const SignalAnswer& memories,
                                         const SignalAnswer& threads, const SignalAnswer& fences,
                                         const SignalAnswer& tasks);

// The newest of the rows' epoch numbers (milliseconds above 1e11, else seconds) as
// "2026-08-29T10:40:00Z"; a number that is not finite or lies outside the years 1 to 9999 is skipped.
std::optional<std::string> newestEpochStamp(const std::vector<nlohmann::json>& rows, const std::string& epochKey);
// The greatest "date" or "dateTtime" of the rows in plain string order; rows without a date add none.
std::optional<std::string> newestDateTimeStamp(const std::vector<nlohmann::json>& rows, const std::string& dateKey,
                                               const std::string& timeKey);
// The greatest non-empty string under the key, as the server wrote it.
std::optional<std::string> newestTextStamp(const std::vector<nlohmann::json>& rows, const std::string& isoKey);
