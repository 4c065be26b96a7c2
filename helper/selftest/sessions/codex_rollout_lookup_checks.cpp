// A Codex thread's rollout found from its id alone, its turn read from the newest turn marker
// within a bounded tail, and the threads Codex holds open read from its lock files; all on files
// in a folder of this group's own, removed when the group is left.

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/codex_rollout_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/codex_rollout_activity.h"

namespace {

// A fixed zone keeps the day folder independent of the machine's own zone. A UUIDv7 begins with
// its creation time in milliseconds: 01a00da5-8026 is 02:55 UTC on 17 August 2026, which is 21:55
// on 16 August in Chicago, so the rollout belongs under 2026/08/16.
constexpr const char* kRolloutLookupZone = "America/Chicago";
// The first three ids differ only in their last two digits, so they share one start time and one
// expected day. What varies between their checks is the folder or the content of the rollout.
constexpr const char* kRolloutFirstThread = "01a00da5-8026-7bf3-a9cb-47e61f06ab29";
constexpr const char* kRolloutSecondThread = "01a00da5-8026-7bf3-a9cb-47e61f06ab30";
constexpr const char* kRolloutThirdThread = "01a00da5-8026-7bf3-a9cb-47e61f06ab31";
constexpr const char* kRolloutOpenThread = "01a0b9c5-0271-7bd0-9072-3e29e33bd6d4";

// One line is 281 characters long, 200 of them padding. Its outer type is "response_item", so
// however many are added, they never count as a turn marker.
std::string rolloutFillerLine() {
    return R"({"type":"response_item","payload":{"type":"custom_tool_call_output","output":")" +
           std::string(200, 'x') + R"("}})";
}

}  // namespace

// The order of the blocks matters: the rollout written by the first one is looked up or read again
// by several later ones. The fixture is declared at the top so that its files outlast them all.
void codexRolloutLookupAndTurnMarkerChecks(SelfTestRun& run) {
    const CodexRolloutFixture codex(run);
    using Event = CodexRolloutFixture;
    {
        const std::string message = "a Codex thread's rollout is found from its UUIDv7 start day, with no walk";
        // The events end with a second "task_started" after a "task_complete". The activity check
        // further down relies on that last marker to find this thread in flight.
        const std::filesystem::path written = codex.writeRollout(
            "2026/08/16", kRolloutFirstThread,
            {Event::event("task_started"), Event::event("token_count"), Event::event("task_complete"),
             Event::event("task_started")});
        run.expect(
            [&] {
                // Only the file names are compared, so the two paths may spell the folder
                // differently.
                const auto found = codexRolloutURL(kRolloutFirstThread, codex.sessions(), kRolloutLookupZone);
                return found && found->filename() == written.filename();
            },
            message);
    }
    {
        const std::string message = "the id match ignores case";
        run.expect(
            [&] {
                std::string upper = kRolloutFirstThread;
                // The cast to unsigned char is needed because std::toupper is undefined for
                // negative values, which a plain char can hold. The file on disk keeps its
                // lower-case name.
                for (char& letter : upper) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
                return codexRolloutURL(upper, codex.sessions(), kRolloutLookupZone).has_value();
            },
            message);
    }
    {
        const std::string message = "a rollout filed under the next day (a clock or time-zone edge) is still found";
        // By its id this thread also started on 16 August in Chicago, yet its file lies under the
        // 17th. The lookup therefore has to try the following day as well as the computed one.
        codex.writeRollout("2026/08/17", kRolloutSecondThread, {Event::event("task_complete")});
        run.expect([&] { return codexRolloutURL(kRolloutSecondThread, codex.sessions(), kRolloutLookupZone).has_value(); },
                   message);
    }
    {
        const std::string message = "only a full UUID is looked up";
        run.expect(
            [&] {
                // "../x" would lead out of the sessions folder if it were used as part of a path.
                // "01a00da5" is the true beginning of stored ids, so a lookup that matched
                // prefixes would wrongly find a file.
                return !codexRolloutURL("../x", codex.sessions()) && !codexRolloutURL("01a00da5", codex.sessions());
            },
            message);
    }
    {
        const std::string message = "the newest event_msg turn marker decides; anything else is no marker";
        run.expect(
            [&] {
                // The answer has three values: in flight, ended, or empty for no marker. Order
                // decides, since started then complete gives false while complete then started
                // gives true. In the last tail, "token_count" is an event but not a turn marker,
                // and the "task_started" there sits inside a "response_item", so neither counts.
                const std::string started = Event::event("task_started");
                return codexTurnFromTail({started}) == std::optional<bool>(true) &&
                       codexTurnFromTail({started, Event::event("task_complete")}) == std::optional<bool>(false) &&
                       codexTurnFromTail({started, Event::event("turn_aborted")}) == std::optional<bool>(false) &&
                       codexTurnFromTail({Event::event("task_complete"), started}) == std::optional<bool>(true) &&
                       !codexTurnFromTail({Event::event("token_count"),
                                           R"({"type":"response_item","payload":{"type":"task_started"}})"})
                            .has_value();
            },
            message);
    }
    {
        const std::string message = "a rollout whose newest marker is task_started is in flight";
        run.expect(
            [&] {
                const auto activity = codexThreadActivity(kRolloutFirstThread, codex.sessions());
                return activity && activity->inFlight == std::optional<bool>(true) &&
                       activity->threadId == kRolloutFirstThread;
            },
            message);
    }
    {
        const std::string message = "a thread neither open nor recent is stat'd, never read";
        run.expect(
            [&] {
                // The predicate calls every file time not recent. The previous check found this
                // same rollout in flight, so an empty state here shows that its marker was not
                // consulted. The two size limits are passed at their named values only to reach
                // the predicate's parameter.
                const auto activity =
                    codexThreadActivity(kRolloutFirstThread, codex.sessions(), codexActivityTailBytes,
                                        codexActivityTailMaxBytes, [](SessionTime) { return false; });
                return activity && !activity->inFlight.has_value();
            },
            message);
    }
    {
        const std::string message = "a marker past the read cap is no marker (the file-time rule answers); inside it, it counts";
        std::vector<std::string> lines{Event::event("task_started")};
        // Twenty filler lines put more than 5,600 characters after the only marker, well beyond
        // the 1,024 byte cap used below.
        lines.insert(lines.end(), 20, rolloutFillerLine());
        codex.writeRollout("2026/08/16", kRolloutThirdThread, lines);
        run.expect(
            [&] {
                // A capped read may return an activity or nothing at all; it fails only if it
                // claims to know the turn's state. The second call, with the default limits, has
                // to reach back over all the filler to the marker.
                const auto capped = codexThreadActivity(kRolloutThirdThread, codex.sessions(), 64, 1024);
                if (capped && capped->inFlight.has_value()) return false;
                const auto whole = codexThreadActivity(kRolloutThirdThread, codex.sessions());
                return whole && whole->inFlight == std::optional<bool>(true);
            },
            message);
    }
    {
        const std::string message = "open Codex threads are the lock files' full ids, newest first; the coordination lock and junk are not threads";
        std::filesystem::create_directories(codex.locks());
        // All five names end in ".lock", so the suffix alone does not identify a thread. Two carry
        // a full id, while "01a0b9c5.lock" has only the beginning of one.
        for (const std::string& name : {std::string(".coordination.lock"), std::string(kRolloutFirstThread) + ".lock",
                                       std::string(kRolloutOpenThread) + ".lock", std::string("not-a-thread.lock"),
                                       std::string("01a0b9c5.lock")}) {
            try {
                selfTestWriteFile(codex.locks() / name, "");
            } catch (const std::exception&) {
                // A lock file that cannot be made shows in the date change or the check below.
            }
        }
        // The files are created moments apart, too close for a dependable order. Dating this one a
        // minute back makes the other thread's lock clearly the newer, so it has to come first in
        // the result.
        selfTestSetModificationTime(codex.locks() / (std::string(kRolloutFirstThread) + ".lock"),
                                    std::chrono::system_clock::now() - std::chrono::seconds(60));
        run.expect(
            [&] {
                return codexOpenThreadIds(codex.locks()) ==
                       std::vector<std::string>{kRolloutOpenThread, kRolloutFirstThread};
            },
            message);
    }
    {
        const std::string message = "no locks folder is no open threads";
        // Nothing in this group creates that folder. The call has to return an empty list, not an
        // error, when there is no directory to read.
        run.expect([&] { return codexOpenThreadIds(codex.folder() / "missing").empty(); }, message);
    }
}
