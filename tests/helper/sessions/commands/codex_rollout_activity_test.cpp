// Codex rollout activity: the rollout found from the thread id's start day alone, the newest turn
// marker near its end, the tail read only when worth it and never past its cap, and open threads.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/live/codex_rollout_activity.h"
#include "support/temp_home.h"
#include "support/uuid_v7.h"

namespace {

using nlohmann::json;

json marker(const std::string& type) { return {{"type", "event_msg"}, {"payload", {{"type", type}}}}; }

json responseItem(const std::string& type) { return {{"type", "response_item"}, {"payload", {{"type", type}}}}; }

TEST(CodexTurnFromTail, NewestMarkerDecides) {
    struct MarkerExample {
        std::vector<json> records;
        std::optional<bool> reading;
    };
    for (const auto& example : std::vector<MarkerExample>{
             {{marker("task_started")}, true},
             {{marker("task_started"), marker("task_complete")}, false},
             {{marker("task_started"), marker("turn_aborted")}, false},
             {{marker("task_complete"), marker("task_started"), marker("token_count")}, true},
             {{marker("turn_started")}, true},
             {{marker("token_count")}, std::nullopt},
             {{responseItem("task_started")}, std::nullopt},
             {{}, std::nullopt},
         }) {
        EXPECT_EQ(codexTurnFromTail(recordLines(example.records)), example.reading) << json(example.records).dump();
    }
}

class CodexRollouts : public ::testing::Test {
protected:
    TempHome home;
    std::filesystem::path sessions = home.path() / ".codex" / "sessions";
    // 23:30 in Los Angeles on 26 August is already 27 August in UTC.
    SessionTime start = *parseISODate("2026-08-27T06:30:00Z");

    std::filesystem::path rollout(const std::string& day, const std::string& id, const std::string& text,
                                  double secondsOld = 30) {
        return writeDated(sessions / day / ("rollout-2026-08-26T23-30-00-" + id + ".jsonl"), text,
                          secondsBefore(secondsOld, std::chrono::system_clock::now()));
    }
};

TEST_F(CodexRollouts, FoundInTheStartDayOrANeighbourInTheZone) {
    const std::string id = uuidV7(start, 1);
    const auto file = rollout("2026/08/26", id, jsonLines({marker("task_started")}));
    EXPECT_EQ(codexRolloutURL(id, sessions, "America/Los_Angeles"), file);
    EXPECT_EQ(codexRolloutURL(" " + std::string(id.size(), 'x'), sessions, "UTC"), std::nullopt);
    // In UTC the start day is the 27th; the day before still finds it.
    EXPECT_EQ(codexRolloutURL(id, sessions, "UTC"), file);
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(codexRolloutURL(upper, sessions, "America/Los_Angeles"), file);

    const std::string later = uuidV7(start, 2);
    const auto nextDay = rollout("2026/08/27", later, "x\n");
    EXPECT_EQ(codexRolloutURL(later, sessions, "America/Los_Angeles"), nextDay);
    for (const std::string& refused : {id.substr(0, 8), std::string("../x"), std::string("")}) {
        EXPECT_EQ(codexRolloutURL(refused, sessions, "UTC"), std::nullopt) << refused;
    }
    EXPECT_EQ(codexRolloutURL("00000000-0000-7000-8000-000000000000", sessions, "UTC"), std::nullopt);
}

TEST_F(CodexRollouts, OnlyAVersionSevenIdCarriesAStartTime) {
    // A random id's first 48 bits are no time; as milliseconds most of them lie past any clock.
    rollout("2026/08/26", "ffffffff-ffff-4fff-bfff-ffffffffffff", "x\n");
    for (const std::string& id : {std::string("ffffffff-ffff-4fff-bfff-ffffffffffff"),
                                  std::string("9b2f6c1e-0d3a-4c5b-8e7f-1a2b3c4d5e6f"),
                                  std::string("ffffffff-ffff-7fff-bfff-ffffffffffff")}) {
        EXPECT_EQ(codexRolloutURL(id, sessions, "UTC"), std::nullopt) << id;
    }
}

TEST_F(CodexRollouts, MarkersReadOnlyWhenAskedAndWithinTheCap) {
    // Noon UTC falls on the same day in the machine's zone, whichever it is within eleven hours.
    const SessionTime utcStart = *parseISODate("2026-08-27T12:00:00Z");
    const std::string open = uuidV7(utcStart, 3);
    rollout("2026/08/27", open, jsonLines({marker("task_started")}));
    const auto activity = codexThreadActivity(open, sessions);
    ASSERT_TRUE(activity.has_value());
    EXPECT_EQ(activity->inFlight, true);
    EXPECT_EQ(activity->threadId, open);

    bool asked = false;
    const auto unread = codexThreadActivity(open, sessions, 262144, 1048576, [&](SessionTime) {
        asked = true;
        return false;
    });
    ASSERT_TRUE(unread.has_value());
    EXPECT_TRUE(asked);
    EXPECT_EQ(unread->inFlight, std::nullopt);
    EXPECT_EQ(unread->lastActivityAt, activity->lastActivityAt);

    const std::string far = uuidV7(utcStart, 4);
    rollout("2026/08/27", far, jsonLines({marker("task_started")}) + std::string(2000, ' ') + "\n");
    EXPECT_EQ(codexThreadActivity(far, sessions, 64, 1024)->inFlight, std::nullopt);
    const std::string near = uuidV7(utcStart, 5);
    rollout("2026/08/27", near, std::string(2000, ' ') + "\n" + jsonLines({marker("task_complete")}));
    EXPECT_EQ(codexThreadActivity(near, sessions, 64, 1024)->inFlight, false);
    const std::string empty = uuidV7(utcStart, 6);
    rollout("2026/08/27", empty, "");
    EXPECT_FALSE(codexThreadActivity(empty, sessions).has_value());
}

TEST_F(CodexRollouts, OpenThreadsFromLockFilesNewestFirst) {
    const auto locks = home.path() / ".codex" / "thread-writer-locks";
    const std::string older = uuidV7(start, 7);
    const std::string newer = uuidV7(start, 8);
    writeDated(locks / ".coordination.lock", "", secondsBefore(1));
    writeDated(locks / (older + ".lock"), "", secondsBefore(100));
    writeDated(locks / (newer + ".lock"), "", secondsBefore(10));
    writeDated(locks / "not-a-thread.lock", "", secondsBefore(1));
    writeDated(locks / "01a0b9c5.lock", "", secondsBefore(1));
    EXPECT_EQ(codexOpenThreadIds(locks), (std::vector<std::string>{newer, older}));
    EXPECT_EQ(codexOpenThreadIds(locks, 1), (std::vector<std::string>{newer}));
    EXPECT_TRUE(codexOpenThreadIds(home.path() / "missing").empty());
}

}  // namespace
