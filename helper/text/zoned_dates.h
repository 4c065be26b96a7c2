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

// `localDate` and `localInstant` in the machine's own zone, by the C library's zone rules (the TZ
// variable as `machine_zone::settleMachineZone` left it, else the machine's zone file), without
// loading ICU: the rules by which the coding agents on this machine write their local times. A
// time that a clock change skips reads as the moment the clock resumes, one it repeats as the
// later. For a named zone (TZ unset, "America/New_York" or ":America/New_York") these are ICU's
// answers with zone ""; ICU does not read a POSIX rule ("EST5EDT,M3.2.0,M11.1.0", which it takes
// as UTC) nor a path (whose zone it keeps at its standard offset all year), and these do.
CalendarDate machineLocalDate(Instant instant);
Instant machineLocalInstant(CalendarDate date, int hour, int minute, int second);

// `date` must be a real date (date.ok()).
CalendarDate addingDays(CalendarDate date, int days);

// "2026-08-16": four-digit year, two-digit month and day.
std::string formattedDate(CalendarDate date);
// Exactly that form and a real date ("2026-02-30" is none).
std::optional<CalendarDate> parsedDate(std::string_view text);

}  // namespace zoned_dates
