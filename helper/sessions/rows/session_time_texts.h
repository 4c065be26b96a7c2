#pragma once
// The one form of times on session rows, caches and peers: ISO 8601 UTC text at whole seconds out,
// RFC 3339 with or without a fraction in, and the epoch-millisecond counts the server and Cursor's
// state database write.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "text/timestamps.h"

using SessionTime = timestamps::TimePoint;

// The earliest time a file date stands in for when it cannot be read (1901-01-01T00:00:00Z), so
// that an unreadable date counts as very old without overflowing an age.
SessionTime distantPast();

// Trimmed RFC 3339 date-time text ("2026-09-10T14:30:06.048Z", "2026-08-27T18:49:00Z"); nothing else.
std::optional<SessionTime> parseISODate(std::string_view text);
// "2026-09-14T02:58:40Z": UTC, whole seconds.
std::string isoString(SessionTime time);
// A JSON number, or a text that is wholly a number, of milliseconds since 1970, taken only past
// 10^12 (earlier counts are seconds or nonsense). Nothing for null or anything else.
std::optional<SessionTime> dateFromEpochMillis(const nlohmann::json* value);
// A text as it is; epoch milliseconds as ISO text; else "".
std::string peerTimeISO(const nlohmann::json* value);

// Seconds from `earlier` to `later` (negative when `earlier` lies in the future).
double secondsBetween(SessionTime earlier, SessionTime later);
