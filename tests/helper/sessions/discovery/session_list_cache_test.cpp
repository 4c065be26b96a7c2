#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/session_list_cache.h"
#include "support/temp_home.h"

namespace {

class SessionListCache : public ::testing::Test {
protected:
    std::filesystem::path file() const { return home.path() / sessionListCacheName; }
    TempHome home;
};

TEST_F(SessionListCache, RoundTripsRowsAndDroppedCounts) {
    const std::vector<SessionRow> rows{{{"id", "a"}, {"provider", "codex"}}, {{"id", "b"}}};
    const DroppedCounts dropped{{"age", 3}, {"limit", 0}, {"oversized", 1}};
    writeFile(file(), sessionListCachePayload(rows, dropped, true, "", false, kFixtureNow).dump());
    const auto cache = readSessionListCache(file(), kFixtureNow);
    ASSERT_TRUE(cache);
    EXPECT_EQ((*cache)["sessions"], nlohmann::json(rows));
    EXPECT_EQ(agentSessionDroppedProjection(*cache), dropped);
    EXPECT_EQ((*cache)["savedAt"], "2026-08-27T18:50:00Z");
    EXPECT_EQ((*cache)["partial"], false);
}

TEST_F(SessionListCache, AnswersOnlyWhileFreshAndWellFormed) {
    struct Case {
        const char* description;
        std::string content;
        SessionTime now;
        bool read;
    };
    const std::string saved = R"({"savedAt":"2026-08-27T18:50:00Z"})";
    const Case cases[] = {
        {"exactly 7 days", saved, kFixtureNow + std::chrono::seconds(604800), true},
        {"8 days", saved, kFixtureNow + std::chrono::seconds(691200), false},
        {"saved when read", saved, kFixtureNow, true},
        // A clock set back, or a file made to outlive its week: it says nothing of when it was walked.
        {"saved an hour in the future", saved, secondsBefore(3600), false},
        {"saved a second in the future", saved, secondsBefore(1), false},
        {"fractional seconds", R"({"savedAt":"2026-08-27T18:50:00.123Z"})", kFixtureNow + std::chrono::seconds(1), true},
        {"no sessions key is still a cache", saved, kFixtureNow, true},
        {"top-level array", R"([{"savedAt":"2026-08-27T18:50:00Z"}])", kFixtureNow, false},
        {"numeric savedAt", R"({"savedAt":1787856600})", kFixtureNow, false},
        {"no savedAt", R"({"sessions":[]})", kFixtureNow, false},
        {"not JSON", "{", kFixtureNow, false},
        // What a crash may leave of a cache written without waiting for the disk.
        {"empty", "", kFixtureNow, false},
        {"zeros", std::string(4096, '\0'), kFixtureNow, false},
    };
    for (const auto& item : cases) {
        writeFile(file(), item.content);
        EXPECT_EQ(readSessionListCache(file(), item.now).has_value(), item.read) << item.description;
    }
    std::filesystem::remove(file());
    EXPECT_FALSE(readSessionListCache(file(), kFixtureNow));
}

}  // namespace
