// Which transcript a session id names (a full id in any case, a unique prefix of eight or more
// characters, never a file name), how far the turn reader widens its tail window, and that a
// working subagent keeps its session running after the parent's turn has ended.

#include <cctype>
#include <chrono>
#include <optional>
#include <string>

#include "selftest/fixtures/claude_transcript_fixtures.h"
#include "selftest/fixtures/claude_transcript_tree.h"
#include "selftest/fixtures/pet_liveness_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "sessions/rows/working_state_rules.h"

namespace {

// The cast to unsigned char comes first because std::toupper is undefined for a negative char,
// which any byte above 127 is where char is signed.
std::string transcriptResolutionUppercased(std::string text) {
    for (char& letter : text) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return text;
}

// An empty result counts as a mismatch, so a failed lookup fails its check instead of being
// dereferenced. The file name alone is compared, not the folder it was found in.
bool transcriptResolvesTo(const std::optional<std::filesystem::path>& found, const std::string& sessionId) {
    return found && found->filename() == sessionId + ".jsonl";
}

}  // namespace

// The blocks share one transcript tree and change it as they go, so their order matters: a later
// block overwrites the transcript or adds a sibling that an earlier lookup must not see. Each
// predicate therefore has to run inside its expect call, before the next write.
void transcriptResolutionAndTailChecks(SelfTestRun& run) {
    const std::string sessionId = kSelfTestWorkingSession;
    const SelfTestTranscriptTree tree = selfTestTranscriptTree(run);
    // The one conversation record goes in with bookkeeping padding, and the reader has to get past
    // that padding to find it. The maxBytes check below needs the record to lie outside the last
    // 262,144 bytes.
    const std::string stageOne = selfTestBookkeepingPadded(
        liveActRecord("assistant", "2026-09-14T03:25:15.996Z", {.stop = "tool_use", .tool = "Bash"}) + "\n");
    selfTestWriteFile(tree.transcript, stageOne);
    // Looked up with the id in upper case while the file name keeps the original case. The path
    // stays valid for the reader checks below because the transcript is rewritten in place.
    const std::optional<std::filesystem::path> resolved =
        claudeTranscriptURL(transcriptResolutionUppercased(sessionId), tree.projects);
    {
        const std::string message = "a full session id resolves its transcript";
        run.expect([&] { return transcriptResolvesTo(resolved, sessionId); }, message);
    }
    {
        const std::string message = "the reader widens past a bookkeeping-only tail to the newest conversation record";
        run.expect(
            [&] {
                if (!resolved) return false;
                const std::optional<ClaudeTurn> turn = claudeTranscriptTurn(*resolved);
                // Both sides are optionals, so a date that failed to parse would be empty and
                // could not equal the turn's time.
                return turn && std::optional<SessionTime>(turn->at) == parseISODate("2026-09-14T03:25:15.996Z");
            },
            message);
    }
    {
        const std::string message = "the reader stops widening at maxBytes";
        // With a cap of 262,144 bytes, four times the starting 65,536, the same file that gave a
        // turn above must give none.
        run.expect([&] { return resolved && !claudeTranscriptTurn(*resolved, 65536, 262144).has_value(); }, message);
    }
    {
        const std::string message = "a newest record larger than 200 KB, such as a pasted screenshot, is read";
        // The text is 300 * 1024 = 307,200 bytes, so this single line is larger than the
        // 262,144-byte cap used above. It follows the earlier content, which makes it the newest
        // record.
        selfTestWriteFile(tree.transcript, stageOne + liveActRecord("user", "2026-09-14T04:30:00.000Z",
                                                                    {.text = std::string(307200, 'x')}) +
                                               "\n");
        // Comparing the whole turn also proves that the older assistant record was not returned.
        // If the date failed to parse, distantPast() would stand in and the comparison would fail.
        const ClaudeTurn expected{parseISODate("2026-09-14T04:30:00.000Z").value_or(distantPast()), true, false,
                                  std::nullopt};
        run.expect([&] { return resolved && claudeTranscriptTurn(*resolved) == std::optional<ClaudeTurn>(expected); },
                   message);
    }
    {
        const std::string message = "the server's eight-character peer id resolves by prefix";
        // Must run before the sibling with the same eight characters is written below, since the
        // prefix is unique until then.
        run.expect([&] { return transcriptResolvesTo(claudeTranscriptURL("3ae96fe1", tree.projects), sessionId); },
                   message);
    }
    {
        const std::string message = "an id shorter than eight characters resolves nothing, even when one transcript would match";
        // Seven characters of the same id. The sibling does not exist yet, so the refusal comes
        // from the length and not from ambiguity.
        run.expect([&] { return !claudeTranscriptURL("3ae96fe", tree.projects).has_value(); }, message);
    }
    {
        const std::string message = "a file name or path-shaped id is not a session id";
        // This is the transcript's exact file name, so the refusal cannot be put down to a missing
        // file.
        run.expect([&] { return !claudeTranscriptURL(sessionId + ".jsonl", tree.projects).has_value(); }, message);
    }
    {
        const std::string message = "an ambiguous short id refreshes nothing";
        // The sibling shares "3ae96fe1" and differs after it, so the short id now fits two files.
        // It stays on disk for the full-id check that follows.
        selfTestWriteFile(tree.project / "3ae96fe1-0000-4000-8000-000000000000.jsonl", "{}\n");
        run.expect([&] { return !claudeTranscriptURL("3ae96fe1", tree.projects).has_value(); }, message);
    }
    {
        const std::string message = "a full id resolves even when a sibling shares its prefix";
        run.expect([&] { return claudeTranscriptURL(sessionId, tree.projects).has_value(); }, message);
    }
    {
        const std::string message = "a subagent still working keeps its session running after the parent turn ends";
        // One clock reading serves the record stamps, the activity lookup and the state rule, so
        // the ages stay at 600 and 30 seconds however long the writes take.
        const SessionTime now = std::chrono::system_clock::now();
        // Replaces the parent's transcript with a turn that ended ten minutes ago, so the parent
        // itself gives no reason to be running.
        selfTestWriteFile(tree.transcript, liveActRecord("assistant", selfTestMillisecondStamp(now - std::chrono::seconds(600)),
                                                         {.stop = "end_turn", .blocks = {"text"}}) +
                                               "\n");
        // Subagent transcripts lie beside the parent's file, in a folder named by the session id:
        // <project>/<session id>/subagents/agent-a1.jsonl.
        const std::filesystem::path subagents = tree.project / sessionId / "subagents";
        SelfTestRun::makeDir(subagents);
        selfTestWriteFile(subagents / "agent-a1.jsonl",
                          liveActRecord("assistant", selfTestMillisecondStamp(now - std::chrono::seconds(30)),
                                        {.stop = "tool_use", .tool = "Bash"}) +
                              "\n");
        const std::optional<ClaudeSessionActivity> activity = claudeSessionActivity(sessionId, tree.projects, now);
        run.expect(
            [&] {
                // The parent must be out of flight first; otherwise "running" could come from its
                // own turn and prove nothing about the subagent.
                return activity && !activity->inFlight && activity->subagentInFlightAt &&
                       claudeTurnState(false, false, activity->lastActivityAt, activity->subagentInFlightAt, now) ==
                           "running";
            },
            message);
    }
}
