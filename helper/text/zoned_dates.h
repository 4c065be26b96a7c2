#pragma once
// Calendar days in a time zone: the local day an instant falls on, the instant a local day
// begins, and a day's "yyyy-MM-dd" form. Time zones come from ICU, so that named zones and their
// daylight-saving rules are the same on every machine; day arithmetic is plain Gregorian.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zoned_dates {

using Instant = std::chrono::system_clock::time_point;
using CalendarDate = std::chrono::year_month_day;

// `zone` is an IANA identifier such as "America/Los_Angeles", or empty for the machine's current
// time zone. Both throw HelperError for an identifier that is not a known time zone.
CalendarDate localDate(Instant instant, std::string_view zone);
// The first instant of the day in the zone: its midnight, or when a clock change skips
// midnight, the moment the day's clock starts. A day past the end of its month rolls over.
Instant startOfDay(CalendarDate date, std::string_view zone);
// The instant a local wall-clock time of the day shows in the zone; a time that a clock change
// skips reads as the next valid one.
Instant localInstant(CalendarDate date, int hour, int minute, int second, std::string_view zone);

// `localInstant` in the machine's own zone, by the C library's zone rules (the TZ variable, else
// the machine's zone file), without loading ICU: the rules by which the coding agents on this
// machine write their local times. The same answers as `localInstant` with zone "", a time that
// a clock change skips reading as the moment the clock resumes and one it repeats as the later.
Instant machineLocalInstant(CalendarDate date, int hour, int minute, int second);

// `date` must be a real date (date.ok()).
CalendarDate addingDays(CalendarDate date, int days);

// "2026-08-16": four-digit year, two-digit month and day.
std::string formattedDate(CalendarDate date);
// Exactly that form and a real date ("2026-02-30" is none).
std::optional<CalendarDate> parsedDate(std::string_view text);

}  // namespace zoned_dates
