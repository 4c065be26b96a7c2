// A session's state word from its transcript: a finished turn is idle at once, an open turn works
// for the unfinished-turn limit and then waits rather than finishing, a question waits at once,
// and a subagent keeps its session working within the same limit of its last record.

#include <optional>
#include <string>

#include "selftest/fixtures/pet_liveness_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/working_state_rules.h"

void petTurnStateChecks(SelfTestRun& run) {
    const SelfTestPetTimeBase time = selfTestPetTimeBase();
    {
        const std::string message = "a finished turn reads idle the moment it ends";
        run.expect([&] { return claudeTurnState(false, false, time.oneSecondAgo, std::nullopt, time.now) == "recent"; },
                   message);
    }
    {
        const std::string message = "a turn in flight stays working inside petUnfinishedMaxAge";
        run.expect(
            [&] { return claudeTurnState(true, false, time.fourteenMinutesAgo, std::nullopt, time.now) == "running"; },
            message);
    }
    {
        const std::string message = "a turn with no new record past petUnfinishedMaxAge reads waiting, never a finish";
        run.expect(
            [&] { return claudeTurnState(true, false, time.sixteenMinutesAgo, std::nullopt, time.now) == "waiting"; },
            message);
    }
    {
        const std::string message = "a question to the user reads waiting at once";
        run.expect([&] { return claudeTurnState(true, true, time.oneSecondAgo, std::nullopt, time.now) == "waiting"; },
                   message);
    }
    {
        const std::string message = "a subagent in flight keeps its session working after the parent turn ends";
        run.expect(
            [&] {
                return claudeTurnState(false, false, time.sixteenMinutesAgo, time.fourteenMinutesAgo, time.now) ==
                       "running";
            },
            message);
    }
    {
        const std::string message = "a subagent silent past petUnfinishedMaxAge no longer counts";
        run.expect(
            [&] {
                return claudeTurnState(false, false, time.sixteenMinutesAgo, time.sixteenMinutesAgo, time.now) ==
                       "recent";
            },
            message);
    }
}
