// Local days through ICU's Gregorian calendar set to the asked time zone.

#include "text/zoned_dates.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "frame/helper_error.h"
#include "text/utf16_bridge.h"

namespace zoned_dates {

namespace {

using CalendarPointer = std::unique_ptr<UCalendar, decltype(IcuFunctions::ucal_close)>;

// Each call opens a calendar of its own, so fields and settings made for one caller never reach
// another. The pointer closes it through ICU on every way out, the throws below included.
CalendarPointer openCalendar(std::string_view zone) {
    const IcuFunctions& icu = icuFunctions();
    const std::u16string zoneUnits = utf16_bridge::toUTF16(zone).units;
    UErrorCode status = U_ZERO_ERROR;
    // A null zone asks ICU for the machine's current one.
    CalendarPointer calendar(icu.ucal_open(zone.empty() ? nullptr : zoneUnits.data(),
                                           utf16_bridge::icuLength(zoneUnits.size()), "en_US_POSIX", UCAL_GREGORIAN,
                                           &status),
                             icu.ucal_close);
    if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
    // ICU stands in its "unknown" zone, which behaves as UTC, for an identifier it does not know.
    const std::u16string openedZone =
        utf16_bridge::icuString(32, [&](UChar* destination, int32_t capacity, UErrorCode* error) {
            return icu.ucal_getTimeZoneID(calendar.get(), destination, capacity, error);
        });
    // An empty zone is let through even when ICU cannot name the machine's zone; the days then
    // count as in UTC. Only an identifier the caller gave is refused.
    if (!zone.empty() && openedZone == u"Etc/Unknown") {
        throw HelperError("The time zone \"" + std::string(zone) + "\" is not known.");
    }
    // A local midnight that a clock change skips resolves to the moment the clock jumps to.
    icu.ucal_setAttribute(calendar.get(), UCAL_SKIPPED_WALL_TIME, UCAL_WALLTIME_NEXT_VALID);
    return calendar;
}

// ICU functions return at once when the status passed in already holds a failure, so several calls
// can share one status and be checked once after the last.
void check(UErrorCode status) {
    if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
}

// The machine zone's offset from UTC at `instant`, in seconds, as the C library reads the zone.
long machineOffsetAt(std::time_t instant) {
    // The offset is positive east of Greenwich and includes daylight saving: New York gives -18000
    // in winter and -14400 in summer. A failed lookup counts as UTC.
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

}  // namespace

CalendarDate localDate(Instant instant, std::string_view zone) {
    const IcuFunctions& icu = icuFunctions();
    CalendarPointer calendar = openCalendar(zone);
    UErrorCode status = U_ZERO_ERROR;
    icu.ucal_setMillis(calendar.get(), std::chrono::duration<double, std::milli>(instant.time_since_epoch()).count(),
                       &status);
    // The extended year runs on through zero without an era, as the year of the chrono date does.
    const int year = icu.ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
    // ICU counts months from 0, the chrono date from 1.
    const int month = icu.ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    const int day = icu.ucal_get(calendar.get(), UCAL_DATE, &status);
    check(status);
    return CalendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
}

Instant startOfDay(CalendarDate date, std::string_view zone) { return localInstant(date, 0, 0, 0, zone); }

Instant localInstant(CalendarDate date, int hour, int minute, int second, std::string_view zone) {
    const IcuFunctions& icu = icuFunctions();
    CalendarPointer calendar = openCalendar(zone);
    // A new calendar holds the present moment. Without clearing, its current milliseconds would
    // stay in the result, since only fields down to the second are set below.
    icu.ucal_clear(calendar.get());
    icu.ucal_set(calendar.get(), UCAL_EXTENDED_YEAR, static_cast<int>(date.year()));
    icu.ucal_set(calendar.get(), UCAL_MONTH, static_cast<int>(static_cast<unsigned>(date.month())) - 1);
    icu.ucal_set(calendar.get(), UCAL_DATE, static_cast<int>(static_cast<unsigned>(date.day())));
    icu.ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, hour);
    icu.ucal_set(calendar.get(), UCAL_MINUTE, minute);
    icu.ucal_set(calendar.get(), UCAL_SECOND, second);
    UErrorCode status = U_ZERO_ERROR;
    // The fields are resolved into an instant only here. ICU's calendar is lenient by default, so
    // 30 February 2026 comes out as 2 March.
    const UDate milliseconds = icu.ucal_getMillis(calendar.get(), &status);
    check(status);
    const std::chrono::duration<double, std::milli> sinceEpoch(milliseconds);
    return Instant(std::chrono::duration_cast<Instant::duration>(sinceEpoch));
}

CalendarDate machineLocalDate(Instant instant) {
    // Rounding down matters before 1970: half a second before the epoch must become second -1,
    // which is still 31 December in UTC, and not second 0.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return CalendarDate{std::chrono::floor<std::chrono::days>(instant)};
    }
    return CalendarDate{std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                        std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

Instant machineLocalInstant(CalendarDate date, int hour, int minute, int second) {
    // The wall-clock reading counted as if it were UTC; each offset in force a day around it
    // gives one candidate instant, which is right when the clock shows the reading at it.
    const std::time_t reading = std::chrono::system_clock::to_time_t(
        std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
        std::chrono::seconds{second});
    constexpr std::time_t kDay = 86400;
    // An offset is always less than a day, so these two moments lie on either side of the instant
    // sought, and a clock change near the reading shows as two different offsets.
    const long offsetBefore = machineOffsetAt(reading - kDay);
    const long offsetAfter = machineOffsetAt(reading + kDay);
    const std::time_t underBefore = reading - offsetBefore;
    const std::time_t underAfter = reading - offsetAfter;
    const auto shows = [&](std::time_t instant) { return instant + machineOffsetAt(instant) == reading; };
    std::time_t instant = underBefore;
    if (shows(underBefore) && shows(underAfter)) {
        // The candidates are equal when no change is near, and differ when the clock repeats the
        // reading. In New York, 01:30 on 2026-11-01 gives 05:30 and 06:30 UTC; the later is taken.
        instant = std::max(underBefore, underAfter);
    } else if (shows(underAfter)) {
        instant = underAfter;
    } else if (!shows(underBefore)) {
        // A reading the clock skips: the first second the new offset is in force.
        std::time_t low = std::min(underBefore, underAfter);
        std::time_t high = std::max(underBefore, underAfter);
        // In New York, 02:30 on 2026-03-08 gives 06:30 and 07:30 UTC, and the search closes in on
        // 07:00 UTC, when the clock shows 03:00. The new offset is in force at `high` throughout,
        // and `middle` stays below `high`, so each pass narrows the range.
        while (low < high) {
            const std::time_t middle = low + (high - low) / 2;
            if (machineOffsetAt(middle) == offsetAfter) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        instant = low;
    }
    return std::chrono::system_clock::from_time_t(instant);
}

// The sum is made on a serial count of days, so it carries over month and year ends, takes
// negative numbers, and no clock change affects it: 2026-02-28 plus 1 is 2026-03-01.
CalendarDate addingDays(CalendarDate date, int days) {
    return CalendarDate{std::chrono::sys_days{date} + std::chrono::days{days}};
}

std::string formattedDate(CalendarDate date) {
    char text[32];
    // Years 0 to 9999 give exactly the ten characters that `parsedDate` accepts.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<CalendarDate> parsedDate(std::string_view text) {
    // The length is tested first, so that every index used here and in `number` lies inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t start, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t index = start; index < start + length; ++index) {
            // Only ASCII digits pass, so a sign or a space inside a field makes the whole text no
            // date.
            if (text[index] < '0' || text[index] > '9') return std::nullopt;
            value = value * 10 + (text[index] - '0');
        }
        return value;
    };
    const std::optional<int> year = number(0, 4);
    const std::optional<int> month = number(5, 2);
    const std::optional<int> day = number(8, 2);
    if (!year || !month || !day) return std::nullopt;
    const CalendarDate date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
    // The digits may still name no day, such as month 13, day 00 or 2026-02-29; 2028-02-29 passes,
    // as 2028 is a leap year.
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace zoned_dates
