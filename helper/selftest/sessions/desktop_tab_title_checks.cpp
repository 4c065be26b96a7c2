// The title a Claude Code session carries as its tab title: the newest custom-title record wins,
// trimmed; a live row takes it from its transcript activity; the tail reader returns one inside
// its window, the session activity finds one near the head; and a Claude row found in the desktop
// app's index takes that title while other rows keep their names.

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/claude_transcript_fixtures.h"
#include "selftest/fixtures/claude_transcript_tree.h"
#include "selftest/fixtures/pet_liveness_fixtures.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "sessions/commands/live/pet_live_rows.h"

namespace {

constexpr const char* kTabTitleTranscriptTitle = "Offline recording and gesture remapping";
constexpr const char* kTabTitleDesktopTitle = "Pet fix for the live badges";
// The record below stores this title with two spaces on each side, and the expected result is this
// constant without them.
constexpr const char* kTabTitlePaddedTitle = "Review the quarterly hardware budget notes";
constexpr const char* kTabTitleNewSession = "7a7a7a7a-1111-4222-8333-444444444444";

// The parts are joined without JSON escaping, so a title that holds a quote or a backslash would
// give a broken record.
std::string tabTitleRecord(const std::string& title, const std::string& sessionId) {
    return R"({"type":"custom-title","customTitle":")" + title + R"(","sessionId":")" + sessionId + R"("})";
}

}  // namespace

void claudeDesktopTabTitleChecks(SelfTestRun& run) {
    {
        const std::string message = "the newest custom-title record is the tab title";
        // The lines run from oldest to newest. Two records carry a title, with an assistant record
        // between them, so the result shows both that the later one wins and that its outer spaces
        // are cut.
        const std::vector<std::string> lines{
            liveActBookkeeping("custom-title"),
            tabTitleRecord("Older title", "x"),
            liveActRecord("assistant", "2026-09-14T03:25:15.996Z", {.stop = "end_turn", .blocks = {"text"}}),
            tabTitleRecord(std::string("  ") + kTabTitlePaddedTitle + "  ", "x"),
        };
        run.expect(
            [&] { return claudeCustomTitleFromLines(lines) == std::optional<std::string>(kTabTitlePaddedTitle); },
            message);
    }
    {
        const std::string message = "a message that mentions custom-title is not a title record";
        run.expect(
            [&] {
                // The word stands in the message text and not in the record's type, so a plain
                // search for "custom-title" in the line would wrongly report a title.
                return !claudeCustomTitleFromLines(
                            {liveActRecord("user", "2026-09-14T03:26:00.000Z",
                                           {.text = "custom-title is only a word here"})})
                            .has_value();
            },
            message);
    }

    const SelfTestPetTimeBase time = selfTestPetTimeBase();
    // The callback supplies the activity by id in place of a transcript, so these checks need no
    // files. One session gets a title and the other gets none, while both get a fresh time.
    const std::vector<SessionRow> refreshed = refreshClaudeTranscriptActivity(
        {SessionRow{{"id", kSelfTestWorkingSession}, {"provider", "claude"}, {"name", "kiv-glasses-pet-fix"},
                    {"alive", true}, {"updatedAt", "2026-09-14T02:00:00Z"}},
         SessionRow{{"id", kSelfTestIdleSession}, {"provider", "claude"}, {"name", "Idle CLI"}, {"alive", true},
                    {"updatedAt", "2026-09-14T02:00:00Z"}}},
        [&time](const std::string& id) -> std::optional<ClaudeSessionActivity> {
            if (id == kSelfTestWorkingSession) {
                return ClaudeSessionActivity{id, time.oneSecondAgo, true, false, std::nullopt,
                                             kTabTitleTranscriptTitle};
            }
            return ClaudeSessionActivity{kSelfTestIdleSession, time.oneSecondAgo, false, false, std::nullopt,
                                         std::nullopt};
        });
    {
        const std::string message = "a live row takes its Claude Desktop tab title instead of the registry's derived name";
        // Using front and back relies on the rows coming back in the order they were given: the
        // working session first, the idle one last.
        run.expect([&] { return !refreshed.empty() && textEntryIs(refreshed.front(), "name", kTabTitleTranscriptTitle); },
                   message);
    }
    {
        const std::string message = "a row without a title record keeps its name";
        // An activity without a title must leave the name alone, not blank it.
        run.expect([&] { return !refreshed.empty() && textEntryIs(refreshed.back(), "name", "Idle CLI"); }, message);
    }

    const SelfTestTranscriptTree tree = selfTestTranscriptTree(run);
    // The record stamps below are counted back from this one time, which is also passed to
    // claudeSessionActivity, so their ages stay the same whenever the test runs.
    const SessionTime now = std::chrono::system_clock::now();
    {
        const std::string message = "a title record inside the activity window names the row without another read";
        // The title record is the last line of the file, so a reader that starts from the end
        // meets it at once.
        selfTestWriteFile(tree.transcript,
                          liveActRecord("assistant", selfTestMillisecondStamp(now - std::chrono::seconds(600)),
                                        {.stop = "end_turn", .blocks = {"text"}}) +
                              "\n" + tabTitleRecord(kTabTitleTranscriptTitle, "3ae96fe1") + "\n");
        // The id is upper-cased to show that the transcript is found whatever the case of the
        // letters.
        std::string upperCased = kSelfTestWorkingSession;
        // toupper is undefined for a negative value other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first.
        for (char& letter : upperCased) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        const std::optional<std::filesystem::path> resolved = claudeTranscriptURL(upperCased, tree.projects);
        run.expect(
            [&] {
                // A path that was not found fails the check here, since the title can only be
                // judged on a transcript that was located.
                if (!resolved) return false;
                const std::optional<ClaudeTurn> turn = claudeTranscriptTurn(*resolved);
                return turn && turn->title == std::optional<std::string>(kTabTitleTranscriptTitle);
            },
            message);
    }
    {
        const std::string message = "a title record outside the activity window is not in the tail";
        // The padding follows the title record and pushes it away from the end of the file, while
        // the assistant record is added after the padding. The tail therefore still holds a turn,
        // but not the title.
        const std::string text =
            selfTestBookkeepingPadded(tabTitleRecord(kTabTitleDesktopTitle, "7a7a7a7a") + "\n") +
            liveActRecord("assistant", selfTestMillisecondStamp(now - std::chrono::seconds(20)),
                          {.stop = "end_turn", .blocks = {"text"}}) +
            "\n";
        selfTestWriteFile(tree.project / (std::string(kTabTitleNewSession) + ".jsonl"), text);
        run.expect(
            [&] {
                const std::optional<std::filesystem::path> found = claudeTranscriptURL(kTabTitleNewSession, tree.projects);
                // An unlocated file passes here because it cannot show a title in its tail. The
                // next check uses the same session and demands an activity, so that case does not
                // go unnoticed.
                if (!found) return true;
                const std::optional<ClaudeTurn> turn = claudeTranscriptTurn(*found);
                return !turn || !turn->title.has_value();
            },
            message);
    }
    {
        const std::string message = "a new session's title near the head of its transcript still names the row";
        // The same file is read as in the check before. There the tail must give no title; here
        // the session activity must give it, so it has to look beyond the tail.
        run.expect(
            [&] {
                const std::optional<ClaudeSessionActivity> activity =
                    claudeSessionActivity(kTabTitleNewSession, tree.projects, now);
                return activity && activity->title == std::optional<std::string>(kTabTitleDesktopTitle);
            },
            message);
    }

    // Both ids are set to the session's own id, which is also the key of the index entry passed
    // below.
    ClaudeDesktopSession desktopSession;
    desktopSession.id = kSelfTestIdleSession;
    desktopSession.cliSessionId = kSelfTestIdleSession;
    desktopSession.title = kTabTitleDesktopTitle;
    desktopSession.cwd = "/repo";
    desktopSession.mtime = time.now;
    desktopSession.created = time.now;
    // Three rows cover the cases: a Claude row in the index is renamed; a Codex row with the very
    // same id is not, so the provider counts as well as the id; a Claude row whose id is not in
    // the index is left as it was.
    const std::vector<SessionRow> titled = applyClaudeDesktopTitles(
        {SessionRow{{"id", kSelfTestIdleSession}, {"provider", "claude"},
                    {"name", "Can you show me the graphQL for this table"}},
         SessionRow{{"id", kSelfTestIdleSession}, {"provider", "codex"}, {"name", "Codex thread"}},
         SessionRow{{"id", kSelfTestWorkingSession}, {"provider", "claude"}, {"name", kTabTitleTranscriptTitle}}},
        ClaudeDesktopIndex{{kSelfTestIdleSession, desktopSession}});
    {
        const std::string message = "the Sessions walk shows a Claude row's Claude Desktop tab title";
        // The size must still be 3, so the two rows that share an id are neither merged nor
        // dropped.
        run.expect([&] { return titled.size() == 3 && textEntryIs(titled[0], "name", kTabTitleDesktopTitle); },
                   message);
    }
    {
        const std::string message = "other providers and rows missing from the Desktop index keep their names";
        run.expect(
            [&] {
                return textEntryIs(titled[1], "name", "Codex thread") &&
                       textEntryIs(titled[2], "name", kTabTitleTranscriptTitle);
            },
            message);
    }
}
