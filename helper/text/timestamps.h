#pragma once
// Time stamps as the helper stores and reads them: ISO 8601 UTC text for records and reports, and
// instants counted from 2001-01-01T00:00:00Z, the epoch of property-list dates and receipt expiries.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace timestamps {

using TimePoint = std::chrono::system_clock::time_point;

// Seconds from 1970-01-01T00:00:00Z to 2001-01-01T00:00:00Z.
inline constexpr double kSecondsFrom1970To2001 = 978307200;

// "2026-05-01T09:30:00Z": UTC, whole seconds (the fraction is dropped), whatever the local zone.
std::string iso8601UTC(TimePoint time);

// Reads "2026-05-01T09:30:00Z" and the RFC 3339 variants other programs write: a fraction of a
// second of any length ("…:00.123Z") and a numeric offset ("…+02:00", "…-05:30"); "t" and "z"
// may be lower case. Nothing for anything else, including impossible dates, leap seconds and
// instants outside the clock's range.
std::optional<TimePoint> parseISO8601(std::string_view text);

double secondsSince2001(TimePoint time);
// Out-of-range values are clamped to the clock's range; NaN reads as the earliest time, so an
// expiry that is not a number counts as passed.
TimePoint timePointFromSecondsSince2001(double seconds);

double unixSeconds(TimePoint time);
TimePoint timePointFromUnixSeconds(double seconds);

}  // namespace timestamps
