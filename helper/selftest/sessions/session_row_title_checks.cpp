// Claude session rows and names: a peer without an id is dropped, the /rename title labels a
// session and is found from its short presence id, live sessions are not listed again as recent,
// keep-warm sessions stay hidden, which rows the pet shows, the reveal argument fails closed, and
// the server's row keeps the pet bubble's summary.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "selftest/fixtures/session_title_folder.h"
#include "sessions/commands/live/peer_rows.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/session_ids.h"
#include "sessions/commands/list/session_reveal_command.h"
#include "sessions/discovery/claude_sessions.h"

using nlohmann::json;

// Writes one titled transcript into a test folder and looks it up by path, by short id and through
// the recent listing, with and without that id marked live. The transcript has to be on disk
// before those lookups, which all expect the same title. The remaining checks pass literal rows,
// titles and ids straight to the functions that decide what is shown or accepted, and need no
// files.
void sessionRowTitleAndPetRowChecks(SelfTestRun& run) {
    {
        const std::string message = "Claude session rows without an id are dropped";
        run.expect(
            [&] {
                // The peer has a workspace but no id, and the projection answers with an empty
                // optional instead of a row that nothing could be matched to.
                return !claudePeerProjection(json{{"workspace", "QX-Harbor-Deck"}}, std::chrono::system_clock::now())
                            .has_value();
            },
            message);
    }

    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    // The project folder is made first, since the transcript is written one level below the title
    // folder.
    SelfTestRun::makeDir(titleFolder / "proj");
    const std::filesystem::path transcript = titleFolder / "proj" / (std::string(kSelfTestTitledSession) + ".jsonl");
    // The title record is the only line, so there is no prompt that could supply the label
    // instead.
    selfTestWriteFile(transcript, "{\"type\":\"custom-title\",\"customTitle\":\"Fireflies meeting sync\"}\n");
    // Held as an optional so that a lookup that finds nothing compares unequal, with no
    // dereference needed.
    const std::optional<std::string> fireflies("Fireflies meeting sync");
    {
        const std::string message = "jsonl custom-title is the Activity label";
        run.expect([&] { return lastCustomTitle(transcript) == fireflies; }, message);
    }
    {
        const std::string message = "an 8-char presence id still finds the /rename title";
        // Only the folder and the first eight characters of the id are given, so the lookup has to
        // find the transcript by the start of its file name.
        run.expect([&] { return claudeCustomTitle("d3786335", titleFolder) == fireflies; }, message);
    }
    {
        const std::string message = "live sessions are not duplicated as recent";
        run.expect(
            [&] {
                ClaudeListingOptions options;
                // The live id is the short form while the file carries the full one, so the
                // exclusion has to match by prefix. The listing must come back wholly empty, which
                // means another recent transcript in this folder would also fail the check.
                options.liveIds = {"d3786335"};
                return recentClaudeConversations(titleFolder, std::chrono::system_clock::now(), options).empty();
            },
            message);
    }
    {
        const std::string message = "ended conversations from today still appear";
        run.expect(
            [&] {
                // The same folder is listed with default options, so no id is live. The transcript
                // was written moments ago, which makes it recent.
                const std::vector<SessionRow> rows =
                    recentClaudeConversations(titleFolder, std::chrono::system_clock::now());
                // The row's name must be the custom title, and front() is reached only once the
                // list is known to hold a row.
                return !rows.empty() && textEntryIs(rows.front(), "name", "Fireflies meeting sync");
            },
            message);
    }
    {
        const std::string message = "CLI pre-warm prompt is keep-warm";
        run.expect([&] { return isKeepWarmSessionTitle("ready"); }, message);
    }
    {
        const std::string message = "provider-proof prompts are keep-warm";
        run.expect(
            [&] {
                // The text stops after "Reply with exactly", so the title is recognised without
                // the rest of the prompt.
                return isKeepWarmSessionTitle(
                    "This is an automated local readiness check. Do not use tools. Reply with exactly");
            },
            message);
    }
    {
        const std::string message = "real session titles stay visible";
        run.expect([&] { return !isKeepWarmSessionTitle("Fireflies meeting sync"); }, message);
    }
    {
        const std::string message = "an alive waiting row is a pet session";
        run.expect(
            [&] { return isPetLiveRow({{"name", "Waiting on you"}, {"alive", true}, {"state", "waiting"}}); }, message);
    }
    {
        const std::string message = "a running row without alive still shows as a pet";
        // Either sign of life is enough: the row above is alive and waiting, while this one is not
        // alive but running.
        run.expect(
            [&] { return isPetLiveRow({{"name", "Fireflies meeting sync"}, {"alive", false}, {"state", "running"}}); },
            message);
    }
    {
        const std::string message = "keep-warm never becomes a pet";
        // The row is both alive and running, which would qualify it twice over, so the name alone
        // has to keep it out.
        run.expect([&] { return !isPetLiveRow({{"name", "ready"}, {"alive", true}, {"state", "running"}}); }, message);
    }
    {
        const std::string message = "recent without alive is not a pet";
        run.expect(
            [&] { return !isPetLiveRow({{"name", "Fireflies meeting sync"}, {"alive", false}, {"state", "recent"}}); },
            message);
    }
    {
        const std::string message = "reveal without --session fails closed";
        run.expect(
            [&] { return sessionRevealValidationError(std::nullopt) == std::optional<std::string>("--session is required"); },
            message);
    }
    {
        const std::string message = "blank --session fails closed";
        run.expect(
            [&] {
                // Two spaces give the same message as a missing argument, so blank text is treated
                // as absent before the id's shape is considered.
                return sessionRevealValidationError(std::string("  ")) ==
                       std::optional<std::string>("--session is required");
            },
            message);
    }
    {
        const std::string message = "reveal rejects path escape";
        run.expect(
            [&] {
                // A value that is present but malformed gets its own message, which keeps it
                // distinct from a missing one.
                return sessionRevealValidationError(std::string("../etc/passwd")) ==
                       std::optional<std::string>("invalid session id");
            },
            message);
    }
    {
        const std::string message = "a real session id is accepted";
        run.expect(
            [&] { return !sessionRevealValidationError(std::string("1c45222f-038d-460f-9a86-b8ea72c424ea")).has_value(); },
            message);
    }
    {
        const std::string message = "an 8-char presence id matches the full UUID";
        // The short id is the first group of the UUID, the part before the first dash.
        run.expect([&] { return sessionIdsMatch("1c45222f-038d-460f-9a86-b8ea72c424ea", "1c45222f"); }, message);
    }
    {
        const std::string message = "the list projection keeps discussion_summary for the pet bubble";
        run.expect(
            [&] {
                // The row has no provider, project or dates, and the projection must still produce
                // a row with its summary intact.
                const std::optional<SessionRow> row = agentSessionRowProjection(
                    json{{"session_id", "abc"}, {"display_label", "Inspecting"},
                         {"discussion_summary", "Inspecting diffs"}, {"alive", true}, {"state", "running"}});
                return row && textEntryIs(*row, "discussion_summary", "Inspecting diffs");
            },
            message);
    }
}
