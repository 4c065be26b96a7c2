/*
 * Checks the rules that decide whether a session row shows as running, waiting or recent, and
 * which Cursor folders are skipped. Times are built with `ago` against the fixed `kNow`, which is
 * also handed to the rules as the present, so the results do not depend on the wall clock.
 */
#include <gtest/gtest.h>

#include "sessions/rows/working_state_rules.h"

namespace {

const SessionTime kNow = *parseISODate("2026-08-27T18:50:00Z");

// Fractional seconds do not convert implicitly to the clock's ticks, hence the cast.
SessionTime ago(double seconds) { return kNow - std::chrono::duration_cast<SessionTime::duration>(
                                                    std::chrono::duration<double>(seconds)); }

TEST(CursorWorkingState, NewestStampAndUnfinishedRun) {
    // One stamp 26 seconds old is enough, although the others are over 600 seconds old.
    EXPECT_EQ(cursorWorkingState(ago(613), kNow, ago(654), ago(26), ago(654)), (WorkingState{"running", true}));
    EXPECT_EQ(cursorWorkingState(ago(613), kNow, ago(654), ago(654), std::nullopt), (WorkingState{"recent", false}));
    // The last argument keeps a 600 second old stamp running, while 613 seconds without it gave
    // recent above. At 901 seconds it no longer helps.
    EXPECT_EQ(cursorWorkingState(ago(600), kNow, std::nullopt, std::nullopt, ago(5000)),
              (WorkingState{"running", true}));
    EXPECT_EQ(cursorWorkingState(ago(901), kNow, std::nullopt, std::nullopt, ago(5000)),
              (WorkingState{"recent", false}));
    EXPECT_EQ(cursorWorkingState(ago(180), kNow, std::nullopt, std::nullopt, std::nullopt),
              (WorkingState{"running", true}));
    EXPECT_EQ(cursorWorkingState(distantPast(), kNow, std::nullopt, std::nullopt, std::nullopt),
              (WorkingState{"recent", false}));
}

TEST(ClaudeTurnState, WaitSubagentAndOpenTurn) {
    struct Case {
        bool inFlight;
        bool waiting;
        std::optional<SessionTime> last;
        std::optional<SessionTime> subagent;
        const char* state;
    };
    for (const Case& c : {Case{false, false, ago(10), std::nullopt, "recent"},
                          Case{true, false, ago(60), std::nullopt, "running"},
                          Case{true, false, ago(1200), std::nullopt, "waiting"},
                          Case{true, true, ago(60), std::nullopt, "waiting"},
                          Case{false, false, ago(60), ago(60), "running"},
                          Case{false, false, ago(60), ago(1200), "recent"},
                          Case{true, false, std::nullopt, std::nullopt, "running"}}) {
        EXPECT_EQ(claudeTurnState(c.inFlight, c.waiting, c.last, c.subagent, kNow), c.state);
    }
}

TEST(IsSkippedCursorFolder, EmptyWindowAndTemporaryFolders) {
    EXPECT_TRUE(isSkippedCursorFolder("empty-window"));
    EXPECT_FALSE(isSkippedCursorFolder("Empty-Window"));
    EXPECT_TRUE(isSkippedCursorFolder("private-var-folders-xy-T-tmp"));
    // The folder mark also counts in the middle of a name.
    EXPECT_TRUE(isSkippedCursorFolder("Users-x-var-folders-1"));
    EXPECT_FALSE(isSkippedCursorFolder("Users-x-code-acme"));
}

}  // namespace
