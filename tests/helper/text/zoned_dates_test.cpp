// Local calendar days in named time zones: days either side of midnight, days made shorter or
// longer by daylight saving time, and the "yyyy-MM-dd" form.

#include "text/zoned_dates.h"
#include "text/timestamps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "frame/helper_error.h"
#include "kiv_shared/machine_zone.h"
#include "support/hostile_zones.h"

namespace {

using namespace zoned_dates;
using namespace std::chrono;

// An instant written as UTC wall time.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute = 0, int second = 0) {
    return sys_days{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}} +
           hours{hour} + minutes{minute} + seconds{second};
}

CalendarDate date(int year, unsigned month, unsigned day) {
    return CalendarDate{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
}

TEST(ZonedDates, AnInstantNearMidnightFallsOnDifferentDaysByZone) {
    struct Case {
        Instant instant;
        const char* zone;
        CalendarDate day;
    };
    const Case cases[] = {
        {utc(2024, 1, 15, 7, 30), "America/Los_Angeles", date(2024, 1, 14)},  // 23:30 the evening before
        {utc(2024, 1, 15, 7, 30), "Asia/Tokyo", date(2024, 1, 15)},
        {utc(2024, 1, 15, 15, 30), "America/Los_Angeles", date(2024, 1, 15)},
        {utc(2024, 1, 15, 15, 30), "Asia/Tokyo", date(2024, 1, 16)},  // 00:30 the next morning
        {utc(2024, 1, 15, 14, 59, 59), "Asia/Tokyo", date(2024, 1, 15)},
        {utc(2024, 1, 15, 0, 0), "UTC", date(2024, 1, 15)},
        {utc(2024, 3, 10, 7, 59, 59), "America/Los_Angeles", date(2024, 3, 9)},
        {utc(2024, 3, 10, 8, 0, 0), "America/Los_Angeles", date(2024, 3, 10)},
    };
    for (const Case& item : cases) EXPECT_EQ(localDate(item.instant, item.zone), item.day) << item.zone;
}

TEST(ZonedDates, DayStartsAtLocalMidnight) {
    EXPECT_EQ(startOfDay(date(2024, 1, 15), "America/Los_Angeles"), utc(2024, 1, 15, 8));
    EXPECT_EQ(startOfDay(date(2024, 1, 15), "Asia/Tokyo"), utc(2024, 1, 14, 15));
    EXPECT_EQ(startOfDay(date(2023, 2, 29), "UTC"), utc(2023, 3, 1, 0));  // rolls over into March
    // Every instant of a day maps back to that day's start.
    const Instant evening = utc(2024, 1, 16, 7, 59);
    EXPECT_EQ(startOfDay(localDate(evening, "America/Los_Angeles"), "America/Los_Angeles"), utc(2024, 1, 15, 8));
}

TEST(ZonedDates, DaylightSavingChangesMakeDaysShorterOrLonger) {
    const char* zone = "America/Los_Angeles";
    EXPECT_EQ(startOfDay(date(2024, 3, 10), zone), utc(2024, 3, 10, 8));  // still standard time
    EXPECT_EQ(startOfDay(date(2024, 3, 11), zone), utc(2024, 3, 11, 7));  // now daylight time
    EXPECT_EQ(startOfDay(date(2024, 3, 11), zone) - startOfDay(date(2024, 3, 10), zone), hours{23});
    EXPECT_EQ(startOfDay(date(2024, 11, 4), zone) - startOfDay(date(2024, 11, 3), zone), hours{25});
}

TEST(ZonedDates, ADayWhoseMidnightIsSkippedStartsWhenTheClockJumps) {
    // Chile moved its clocks from 00:00 to 01:00 on 11 September 2022.
    EXPECT_EQ(startOfDay(date(2022, 9, 11), "America/Santiago"), utc(2022, 9, 11, 4));
    EXPECT_EQ(localDate(utc(2022, 9, 11, 4), "America/Santiago"), date(2022, 9, 11));
}

TEST(ZonedDates, EmptyZoneIsTheMachinesCurrentZone) {
    for (const Instant instant : {utc(2024, 1, 15, 0, 30), utc(2024, 7, 1, 23, 30), utc(2024, 12, 31, 12)}) {
        const std::time_t seconds = system_clock::to_time_t(instant);
        std::tm local{};
        localtime_r(&seconds, &local);
        EXPECT_EQ(localDate(instant, ""), date(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                               static_cast<unsigned>(local.tm_mday)));
    }
}

TEST(ZonedDates, UnknownZoneIsRefused) {
    try {
        localDate(utc(2024, 1, 1, 0), "Mars/Olympus_Mons");
        ADD_FAILURE() << "an unknown zone was accepted";
    } catch (const HelperError& error) {
        EXPECT_STREQ(error.what(), "The time zone \"Mars/Olympus_Mons\" is not known.");
    }
    EXPECT_THROW(startOfDay(date(2024, 1, 1), "Nowhere"), HelperError);
}

TEST(ZonedDates, AddsDaysAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(addingDays(date(2024, 2, 28), 1), date(2024, 2, 29));
    EXPECT_EQ(addingDays(date(2024, 3, 1), -1), date(2024, 2, 29));
    EXPECT_EQ(addingDays(date(2023, 3, 1), -1), date(2023, 2, 28));
    EXPECT_EQ(addingDays(date(2026, 12, 31), 1), date(2027, 1, 1));
    EXPECT_EQ(addingDays(date(2026, 8, 16), 0), date(2026, 8, 16));
}

TEST(ZonedDates, FormatsAndParsesYearMonthDay) {
    EXPECT_EQ(formattedDate(date(2026, 8, 16)), "2026-08-16");
    EXPECT_EQ(formattedDate(date(5, 1, 2)), "0005-01-02");

    struct Case {
        const char* text;
        std::optional<CalendarDate> parsed;
    };
    const Case cases[] = {
        {"2026-08-16", date(2026, 8, 16)},
        {"2024-02-29", date(2024, 2, 29)},
        {"2023-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-8-16", std::nullopt},
        {"2026-08-16T10", std::nullopt},
        {" 2026-08-16", std::nullopt},
        {"2026/08/16", std::nullopt},
        {"abcd-ef-gh", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& item : cases) EXPECT_EQ(parsedDate(item.text), item.parsed) << item.text;
}

TEST(LocalInstant, ReadsAWallClockTimeInTheZone) {
    const auto day = *parsedDate("2026-08-13");
    EXPECT_EQ(timestamps::iso8601UTC(localInstant(day, 12, 0, 0, "America/Los_Angeles")), "2026-08-13T19:00:00Z");
    EXPECT_EQ(timestamps::iso8601UTC(localInstant(day, 23, 59, 59, "Asia/Tokyo")), "2026-08-13T14:59:59Z");
    // 02:30 does not exist on the day clocks go forward; the clock reads from where it resumes.
    EXPECT_EQ(timestamps::iso8601UTC(localInstant(*parsedDate("2026-03-08"), 2, 30, 0, "America/Los_Angeles")),
              "2026-03-08T10:00:00Z");
}

// The machine's zone read by the C library answers as ICU does for the same zone, across the
// days its clocks change: a skipped reading at the moment the clock resumes, a repeated one later.
// A TZ may also be a POSIX rule, a name after ':' or a path; every setting whose reading could
// reach a FIFO reads as UTC, never blocking on the FIFO. A zone folder whose "posixrules" is a
// regular file keeps every zone.
TEST(MachineLocalInstant, AnswersAsTheZoneDoes) {
    const char* const previous = std::getenv("TZ");
    const std::string kept = previous != nullptr ? previous : "";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zones-" + std::to_string(::getpid()));
    const std::filesystem::path hostile = folder / "hostile";
    const std::filesystem::path calm = folder / "calm" / "a" / "b";
    const std::filesystem::path own = folder / "own";
    std::filesystem::create_directories(calm);
    std::filesystem::create_directories(own);
    hostile_zones::makeHostileFolder(hostile);
    // A zone folder of the user's own whose "posixrules" is a regular file keeps every zone.
    std::filesystem::copy_file("/usr/share/zoneinfo/America/New_York", own / "posixrules");
    std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Tokyo", own / "Tokyo");
    struct Zone {
        std::string tz;
        const char* icuZone;
        std::string tzdir = {};  // the system's zone folder when empty
    };
    std::vector<Zone> zones{
        {"UTC", "UTC"},
        {"America/Los_Angeles", "America/Los_Angeles"},
        {"Asia/Tokyo", "Asia/Tokyo"},
        {"America/Santiago", "America/Santiago"},
        {"Australia/Lord_Howe", "Australia/Lord_Howe"},
        {"Europe/Berlin", "Europe/Berlin"},
        {"EST5EDT,M3.2.0,M11.1.0", "America/New_York"},
        {"JST-9", "Asia/Tokyo"},
        {":Europe/Berlin", "Europe/Berlin"},
        {":/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"JST-9", "Asia/Tokyo", own.string()},
        {"Tokyo", "Asia/Tokyo", own.string()},
        {"EST5EDT,M3.2.0,M11.1.0", "America/New_York", own.string()},
    };
    for (const hostile_zones::Setting& setting : hostile_zones::settings(hostile, calm))
        zones.push_back({setting.tz, "UTC", setting.tzdir});
    struct Reading {
        const char* date;
        int hour;
        int minute;
    };
    const Reading readings[] = {{"2026-08-13", 12, 0}, {"2026-01-01", 0, 0},  {"2026-03-08", 2, 30},
                                {"2026-03-08", 3, 0},  {"2026-11-01", 1, 30}, {"2026-11-01", 0, 59},
                                {"2026-04-05", 1, 45}, {"2026-10-04", 2, 15}, {"2026-09-06", 0, 0},
                                {"2026-04-05", 0, 0},  {"2024-02-29", 23, 59}};
    for (const Zone& zone : zones) {
        setenv("TZ", zone.tz.c_str(), 1);
        if (zone.tzdir.empty()) {
            unsetenv("TZDIR");
        } else {
            setenv("TZDIR", zone.tzdir.c_str(), 1);
        }
        machine_zone::settleMachineZone();
        for (const Reading& reading : readings) {
            const auto day = *parsedDate(reading.date);
            const Instant expected = localInstant(day, reading.hour, reading.minute, 0, zone.icuZone);
            EXPECT_EQ(timestamps::iso8601UTC(machineLocalInstant(day, reading.hour, reading.minute, 0)),
                      timestamps::iso8601UTC(expected))
                << zone.tz << " " << reading.date << " " << reading.hour << ":" << reading.minute;
            EXPECT_EQ(machineLocalDate(expected), localDate(expected, zone.icuZone)) << zone.tz << " " << reading.date;
        }
    }
    unsetenv("TZDIR");
    if (previous != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    machine_zone::settleMachineZone();
    std::filesystem::remove_all(folder);
}

}  // namespace
