// When a coding session counts as working, from dates alone: a Cursor composer's checkpoint keeps
// an in-flight turn live, a quiet transcript is idle, a Claude row claiming a live process but
// long inactive is idle, and a Codex transcript inside the working window is running.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/live_working_state.h"
#include "sessions/rows/working_state_rules.h"

// The first two checks call cursorWorkingState directly; the rest build two row lists through
// applyLiveWorkingState once and then only read them, so the lists have to be complete before the
// lambdas look at them.
void liveWorkingStateChecks(SelfTestRun& run) {
    // A fixed moment keeps every age below constant from run to run. If the literal failed to
    // parse, the real clock would stand in and the gaps the checks rely on would no longer hold.
    const SessionTime now = parseISODate("2026-08-27T19:01:00Z").value_or(std::chrono::system_clock::now());
    {
        const std::string message = "an in-flight Cursor turn stays live from the composer checkpoint, not jsonl mtime";
        run.expect(
            [&] {
                // The transcript time is 10 minutes 13 seconds before now, while the middle of the
                // three composer times, 19:00:34, is only 26 seconds before it. The turn can
                // therefore count as alive only through the composer's times. A transcript date
                // that failed to parse would read as distantPast, not as recent.
                return cursorWorkingState(parseISODate("2026-08-27T18:50:47Z").value_or(distantPast()), now,
                                          parseISODate("2026-08-27T18:50:06Z"), parseISODate("2026-08-27T19:00:34Z"),
                                          parseISODate("2026-08-27T18:50:06Z"))
                    .alive;
            },
            message);
    }
    {
        const std::string message = "a quiet Cursor transcript without an unfinished run is idle";
        run.expect(
            [&] {
                // The transcript time is the same as above, but the middle composer time falls
                // back to 18:50:06, almost eleven minutes before now, and the last one is missing.
                return cursorWorkingState(parseISODate("2026-08-27T18:50:47Z").value_or(distantPast()), now,
                                          parseISODate("2026-08-27T18:50:06Z"), parseISODate("2026-08-27T18:50:06Z"),
                                          std::nullopt)
                           .state == "recent";
            },
            message);
    }

    // Used both as the row's id and as the key of the activity map below; the two have to match
    // for the composer times to reach the row.
    const std::string cursorId = "69358ebd-e2f8-491e-a59e-b27f104fea33";
    // Both rows start in the opposite state to the one expected, so a pass means the function
    // changed them. The Claude row says running and alive but was updated 98 minutes before now;
    // the Cursor row says recent and not alive but has a composer time 26 seconds old. Claude
    // comes first and Cursor last, which is what front() and back() below depend on.
    const std::vector<SessionRow> liveRows = applyLiveWorkingState(
        {SessionRow{{"id", "e753aa95-8821-4dcf-8f18-44f7641e84fc"},
                    {"provider", "claude"},
                    {"name", "Plan validation and blocker clearance"},
                    {"state", "running"},
                    {"alive", true},
                    {"updatedAt", "2026-08-27T17:22:59.689Z"},
                    {"status", ""},
                    {"waitingFor", ""}},
         SessionRow{{"id", cursorId},
                    {"provider", "cursor"},
                    {"name", "Kiv session pet feature"},
                    {"state", "recent"},
                    {"alive", false},
                    {"updatedAt", "2026-08-27T18:50:47.418Z"}}},
        now,
        {{cursorId, CursorComposerActivity{parseISODate("2026-08-27T18:50:06Z"), parseISODate("2026-08-27T19:00:34Z"),
                                           parseISODate("2026-08-27T18:50:06Z")}}});
    {
        const std::string message = "applyLiveWorkingState idles a stale-alive Claude PID";
        // The emptiness test has to come first, because front() on an empty vector is undefined
        // behaviour; with it, an empty result is a failed check.
        run.expect([&] { return !liveRows.empty() && textEntryIs(liveRows.front(), "state", "recent"); }, message);
    }
    {
        const std::string message = "applyLiveWorkingState marks the in-flight Cursor composer alive";
        run.expect([&] { return !liveRows.empty() && booleanEntryIs(liveRows.back(), "alive", true); }, message);
    }
    {
        const std::string message = "applyLiveWorkingState marks the in-flight Cursor composer running";
        run.expect([&] { return !liveRows.empty() && textEntryIs(liveRows.back(), "state", "running"); }, message);
    }

    // No composer activity is passed here, so updatedAt is what sets the two rows apart: 30
    // seconds before now for the first, 61 minutes for the second. Both start as recent and not
    // alive.
    const std::vector<SessionRow> codexRows = applyLiveWorkingState(
        {SessionRow{{"id", "01a0451c-a914-7853-8732-14ed944a2d56"},
                    {"provider", "codex"},
                    {"name", "Execute Tern Ridge SEO fixes"},
                    {"state", "recent"},
                    {"alive", false},
                    {"updatedAt", "2026-08-27T19:00:30Z"}},
         SessionRow{{"id", "01a043ea-6584-73c0-aa32-7386728d0e83"},
                    {"provider", "codex"},
                    {"name", "Quiet Codex thread"},
                    {"state", "recent"},
                    {"alive", false},
                    {"updatedAt", "2026-08-27T18:00:00Z"}}},
        now);
    {
        const std::string message = "applyLiveWorkingState marks a Codex transcript inside the working window alive";
        run.expect([&] { return !codexRows.empty() && booleanEntryIs(codexRows.front(), "alive", true); }, message);
    }
    {
        const std::string message = "applyLiveWorkingState marks a Codex transcript inside the working window running";
        run.expect([&] { return !codexRows.empty() && textEntryIs(codexRows.front(), "state", "running"); }, message);
    }
    {
        const std::string message = "applyLiveWorkingState leaves a quiet Codex transcript idle";
        // This row went in as not alive, so the check catches a rule that would wake Codex rows
        // whatever their age.
        run.expect([&] { return !codexRows.empty() && booleanEntryIs(codexRows.back(), "alive", false); }, message);
    }
}
