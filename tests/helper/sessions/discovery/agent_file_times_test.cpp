#include <gtest/gtest.h>

#include <cmath>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/codex_sessions.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

// Dates a file by its count of seconds since 1970, which may lie outside what a SessionTime holds.
// False when the file system keeps another date (some clamp to their own range).
bool dateFile(const std::filesystem::path& path, time_t unixSeconds) {
    const timespec stamp{unixSeconds, 0};
    const timespec both[2] = {stamp, stamp};
    struct stat facts {};
    return utimensat(AT_FDCWD, path.c_str(), both, AT_SYMLINK_NOFOLLOW) == 0 && stat(path.c_str(), &facts) == 0 &&
           facts.st_mtim.tv_sec == unixSeconds;
}

struct FarDate {
    const char* label;
    time_t unixSeconds;
    SessionTime expected;    // the date the file facts give
    bool listedAsRecent;     // among the recent rollouts of a day's window
};

const FarDate kFarDates[] = {
    // 2300-01-01: past the clock's last instant, so it stands at that instant (a date to come).
    {"2300", 10413792000, SessionTime::max(), true},
    // 1901-12-14: within the clock's range, read as it is, far too old to list.
    {"1901", -2147472000, timestamps::timePointFromUnixSeconds(-2147472000), false},
};

TEST(AgentFileTimes, FilesDatedFarAwayGiveBoundedDatesAndAges) {
    for (const auto& date : kFarDates) {
        SCOPED_TRACE(date.label);
        TempHome home;
        const std::string id = fixtureUUID('a');
        const auto file = home.path() / ".codex" / "sessions" / "2026/08/27" / ("rollout-2026-08-27T10-00-00-" + id + ".jsonl");
        writeFile(file, jsonLines({{{"type", "session_meta"}, {"payload", {{"id", id}}}}}));
        if (!dateFile(file, date.unixSeconds)) GTEST_SKIP() << "this file system does not keep the date " << date.label;

        const FileFacts facts = fileFacts(file);
        EXPECT_EQ(facts.modified, date.expected);
        const double age = secondsBetween(facts.modified, kFixtureNow);
        EXPECT_TRUE(std::isfinite(age));
        EXPECT_EQ(age < 0, date.listedAsRecent);
        EXPECT_GT(std::abs(age), 100.0 * 365 * 86400);
        EXPECT_EQ(secondsBetween(kFixtureNow, facts.modified), -age);

        const auto rows = recentCodexConversations(home.path() / ".codex" / "sessions", kFixtureNow, 86400);
        EXPECT_EQ(rows.size(), date.listedAsRecent ? 1u : 0u);
    }
}

TEST(AgentFileTimes, AgesAcrossTheWholeClockRangeDoNotOverflow) {
    EXPECT_NEAR(secondsBetween(SessionTime::min(), SessionTime::max()), 2 * 9.223372036854775807e9, 1.0);
    EXPECT_NEAR(secondsBetween(SessionTime::max(), SessionTime::min()), -2 * 9.223372036854775807e9, 1.0);
    EXPECT_EQ(secondsBetween(kFixtureNow, kFixtureNow + std::chrono::milliseconds(1500)), 1.5);
}

}  // namespace
