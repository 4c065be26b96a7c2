// The newest turn of a Claude Code transcript tail: bookkeeping after a finished turn is not
// activity, a pending tool call keeps the turn open and a question waits on the user, while an
// interrupt or a local command's own output ends it; a tail without conversation answers nothing.

#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/claude_transcript_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "sessions/rows/session_time_texts.h"

namespace {

// A date that does not parse becomes the distant past, so a mistyped expectation fails the
// comparison and does not throw. The last field is left empty in each expected turn built here.
ClaudeTurn claudeTurnActivityExpected(const std::string& at, bool inFlight, bool waitingOnUser) {
    return ClaudeTurn{parseISODate(at).value_or(distantPast()), inFlight, waitingOnUser, std::nullopt};
}

// Wraps a single line as a whole tail, for the cases where one record on its own must decide the
// answer.
std::optional<ClaudeTurn> claudeTurnActivityOfOne(const std::string& line) { return claudeTurnFromTail({line}); }

}  // namespace

// Each block builds its own tail, and the tails with several records run from oldest to newest. No
// block relies on another, so they can be moved or extended independently.
void claudeTurnActivityChecks(SelfTestRun& run) {
    {
        const std::string message = "bookkeeping, system and meta records after a finished turn are not activity";
        // The assistant's "end_turn" at 14:30:06.048 is the last real conversation record. Five
        // records follow it: a meta user record one second later, two system records, a queue
        // operation dated four days later and a title without a date. If the queue operation
        // counted, the finished turn would seem to have been active on 14 September.
        const std::vector<std::string> tail{
            liveActRecord("user", "2026-09-10T14:25:00.000Z", {.text = "Run the sync"}),
            liveActRecord("assistant", "2026-09-10T14:26:00.000Z", {.stop = "tool_use", .tool = "Bash"}),
            liveActRecord("user", "2026-09-10T14:27:00.000Z", {.blocks = {"tool_result"}}),
            liveActRecord("assistant", "2026-09-10T14:30:06.048Z", {.stop = "end_turn", .blocks = {"text"}}),
            liveActRecord("user", "2026-09-10T14:30:07.000Z",
                          {.text = "Caveat: the messages below came from local commands.", .meta = true}),
            liveActBookkeeping("system", "2026-09-10T14:30:20.285Z", "stop_hook_summary"),
            liveActBookkeeping("system", "2026-09-10T14:33:22.863Z", "away_summary"),
            liveActBookkeeping("queue-operation", "2026-09-14T03:24:14.000Z"),
            liveActBookkeeping("custom-title"),
        };
        const std::optional<ClaudeTurn> turn = claudeTurnFromTail(tail);
        // Comparing the optional directly with a turn makes an empty answer count as unequal, so
        // no separate test for a value is needed.
        run.expect([&] { return turn == claudeTurnActivityExpected("2026-09-10T14:30:06.048Z", false, false); },
                   message);
    }
    {
        const std::string message = "a pending ordinary tool call keeps the turn in flight and is not a question";
        run.expect(
            [&] {
                // The tool call has no result after it, which is what keeps the turn open. The
                // attachment comes 104 ms later, yet the expected time stays 03:25:15.996, so the
                // attachment must not move it.
                const std::vector<std::string> tail{
                    liveActRecord("assistant", "2026-09-14T03:25:15.996Z", {.stop = "tool_use", .tool = "Bash"}),
                    liveActBookkeeping("attachment", "2026-09-14T03:25:16.100Z")};
                return claudeTurnFromTail(tail) == claudeTurnActivityExpected("2026-09-14T03:25:15.996Z", true, false);
            },
            message);
    }
    {
        const std::string message = "a pending AskUserQuestion is waiting on the user";
        run.expect(
            [&] {
                // The record matches the pending Bash call above in role, time and stop reason.
                // Only the tool's name differs, so the name decides whether the turn waits on the
                // user.
                const std::optional<ClaudeTurn> turn = claudeTurnActivityOfOne(liveActRecord(
                    "assistant", "2026-09-14T03:25:15.996Z", {.stop = "tool_use", .tool = "AskUserQuestion"}));
                return turn && turn->waitingOnUser;
            },
            message);
    }
    {
        const std::string message = "a returned tool result means the model is working";
        run.expect(
            [&] {
                // The record has the user role but holds a tool's output, not something the user
                // typed. The next step belongs to the model, so the turn is open.
                const std::optional<ClaudeTurn> turn = claudeTurnActivityOfOne(
                    liveActRecord("user", "2026-09-14T03:28:20.288Z", {.blocks = {"tool_result"}}));
                return turn && turn->inFlight;
            },
            message);
    }
    {
        const std::string message = "an interrupt ends the turn";
        run.expect(
            [&] {
                // A turn must still come back, only no longer in flight. An empty answer would
                // fail here, because it means that nothing is known.
                const std::optional<ClaudeTurn> turn = claudeTurnActivityOfOne(
                    liveActRecord("user", "2026-09-14T03:26:00.000Z", {.text = "[Request interrupted by user]"}));
                return turn && !turn->inFlight;
            },
            message);
    }
    {
        const std::string message = "an interrupt written as plain content ends the turn";
        run.expect(
            [&] {
                // This differs from the case above in two ways: the content is a bare string and
                // not a list of blocks, and the wording ends in "for tool use". Both forms have to
                // be recognised.
                const std::optional<ClaudeTurn> turn = claudeTurnActivityOfOne(liveActRecord(
                    "user", "2026-09-14T03:26:00.000Z",
                    {.stringContent = "[Request interrupted by user for tool use]"}));
                return turn && !turn->inFlight;
            },
            message);
    }
    {
        const std::string message = "a local command's own record is not a model turn";
        run.expect(
            [&] {
                // Ordinary user text would open a turn, so the output tag has to be recognised in
                // the content. As with an interrupt, the answer is an ended turn and not an empty
                // one.
                const std::optional<ClaudeTurn> turn = claudeTurnActivityOfOne(liveActRecord(
                    "user", "2026-09-14T03:26:00.000Z",
                    {.stringContent = "<local-command-stdout>Total cost: 0</local-command-stdout>"}));
                return turn && !turn->inFlight;
            },
            message);
    }
    {
        const std::string message = "a tail with no conversation record answers nothing";
        run.expect(
            [&] {
                // One record has a date and the other has none, so a date alone must not produce a
                // turn. The empty answer lets a caller tell an unknown state from a finished turn.
                return !claudeTurnFromTail({liveActBookkeeping("queue-operation", "2026-09-14T03:24:14.000Z"),
                                            liveActBookkeeping("mode")})
                            .has_value();
            },
            message);
    }
}
