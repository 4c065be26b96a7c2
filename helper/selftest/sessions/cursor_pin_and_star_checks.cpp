// Chats the user pinned or starred in the agents' own sidebars: a Cursor row takes its sidebar
// name and its real workspace, the Cursor lookup never answers with an empty-window copy, Claude
// Desktop stars list their sessions (with or without a transcript, however old), and Cursor's
// workspace pins keep a stale chat listed.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "selftest/fixtures/cursor_fixture_database.h"
#include "selftest/fixtures/session_title_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/cursor_composer_meta.h"
#include "sessions/discovery/cursor_sessions.h"
#include "sessions/discovery/pins_and_stars.h"
#include "sessions/discovery/session_file_lookup.h"

namespace {

// Name and pin must meet in one row. An unpinned row of the same name does not end the search, so
// a pinned one after it still counts.
bool pinStarRowPinned(const std::vector<SessionRow>& rows, const std::string& name) {
    for (const SessionRow& row : rows) {
        if (textEntryIs(row, "name", name) && booleanEntryIs(row, "pinned", true)) return true;
    }
    return false;
}

}  // namespace

// The composer database and the Cursor transcripts read here are written by
// cursorTitleHistoryAndComposerHeaderChecks, so that function has to run first on the same title
// folder.
void cursorPinAndClaudeStarChecks(SelfTestRun& run) {
    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    const SqliteQueryRunner sqlite = platformSqliteQueryRunner(run.helper());
    // The checks are of what is read; a failure to read shows in them as missing names and pins.
    UnreadSources unread;
    CursorListingOptions listing;
    listing.composerNames = loadCursorComposerNames(titleFolder / "composer.vscdb", sqlite, unread);
    // The time passed is the one the title checks stamped on the transcript, so the chat is fresh
    // in this first listing and needs no pin. No pins are set in the options yet.
    const std::vector<SessionRow> cursorRows =
        recentCursorConversations(titleFolder, selfTestCodexFixtureTime(run), listing);
    {
        const std::string message = "Cursor list titles prefer the sidebar name";
        run.expect(
            [&] { return !cursorRows.empty() && textEntryIs(cursorRows.front(), "name", "V2 verification and performance"); },
            message);
    }
    {
        const std::string message = "Cursor rows keep the real workspace, not empty-window";
        // The same chat id has a transcript under cursor-proj and a copy under empty-window, so
        // the workspace shows which of the two the row was built from.
        run.expect([&] { return !cursorRows.empty() && textEntryIs(cursorRows.front(), "workspace", "cursor-proj"); },
                   message);
    }
    {
        const std::string message = "Cursor lookup skips empty-window";
        run.expect(
            [&] {
                const auto found = findCursorSessionFile(kSelfTestCursorComposer, titleFolder);
                // Finding nothing is accepted; only a path that contains "empty-window" fails.
                return !found || found->string().find("empty-window") == std::string::npos;
            },
            message);
    }
    {
        const std::string message = "Cursor lookup rejects path escape";
        run.expect([&] { return !findCursorSessionFile("../etc/passwd", titleFolder).has_value(); }, message);
    }

    const std::filesystem::path desktopConfig = titleFolder / "claude_desktop_config.json";
    // The two stars cover two cases: the first session gets only a Desktop session file below, the
    // second only a transcript.
    selfTestWriteFile(desktopConfig,
                      R"({"preferences":{"epitaxyPrefs":{"starred-local-code-sessions":["local_f92b10f3-413a-461a-bee9-19d269355b15","local_a4b2b4dd-e40c-4b08-8a11-c89a018c197d"]}}})");
    {
        const std::string message = "Claude Desktop stars strip the local_ prefix";
        // The set is asked for the bare id. Had the prefix stayed on, the entry would be
        // "local_f92b10f3-..." and the count 0.
        run.expect([&] { return loadClaudeStarredIds(desktopConfig).count("f92b10f3-413a-461a-bee9-19d269355b15") == 1; },
                   message);
    }
    const std::filesystem::path desktopSessions = titleFolder / "claude-code-sessions";
    const std::filesystem::path desktopWorkspace = desktopSessions / "account" / "workspace";
    SelfTestRun::makeDir(desktopWorkspace);
    // The file name and its sessionId keep the "local_" prefix while the starred ids have lost it,
    // so the listing has to bridge the two forms.
    const std::filesystem::path starredDesktop = desktopWorkspace / "local_f92b10f3-413a-461a-bee9-19d269355b15.json";
    selfTestWriteFile(starredDesktop,
                      R"({"sessionId":"local_f92b10f3-413a-461a-bee9-19d269355b15","cwd":"/repo","title":"Hollowmere end-of-year campaign design"})" "\n");
    selfTestSetModificationTime(starredDesktop, selfTestJulyNinthDate());
    const std::filesystem::path starredTranscript = titleFolder / "proj" / "a4b2b4dd-e40c-4b08-8a11-c89a018c197d.jsonl";
    // The literal needs the "json" delimiter because the title ends in a parenthesis followed by a
    // quote, which would close a plain raw string in the middle of the record.
    selfTestWriteFile(starredTranscript, R"json({"type":"custom-title","customTitle":"Kiv-glasses Server work (meetings)"})json" "\n");
    selfTestSetModificationTime(starredTranscript, selfTestMaySixthDate());
    ClaudeListingOptions claudeListing;
    // The stars say which sessions to keep, and the sessions root below says where to find the
    // title of one that has no transcript.
    claudeListing.starredIds = loadClaudeStarredIds(desktopConfig);
    claudeListing.desktopSessionsRoot = desktopSessions;
    const std::vector<SessionRow> claudeRows =
        recentClaudeConversations(titleFolder, selfTestListingDate(), claudeListing);
    {
        const std::string message = "Claude Desktop stars list even without a project jsonl";
        run.expect([&] { return pinStarRowPinned(claudeRows, "Hollowmere end-of-year campaign design"); }, message);
    }
    {
        const std::string message = "starred Claude jsonl stays in the list when stale";
        run.expect([&] { return pinStarRowPinned(claudeRows, "Kiv-glasses Server work (meetings)"); }, message);
    }

    // Here "empty-window" is a valid source: pins are read from its database, although a
    // transcript copy under a folder of that name is dropped from the list.
    SelfTestRun::makeDir(titleFolder / "workspaceStorage" / "empty-window");
    // The id inside the SQL text is a literal and must stay equal to kSelfTestCursorComposer,
    // which the pin check looks up.
    const std::int32_t sqliteStatus = selfTestMakeCursorDatabase(
        run, titleFolder / "workspaceStorage" / "empty-window" / "state.vscdb",
        "CREATE TABLE ItemTable (key TEXT, value BLOB); INSERT INTO ItemTable VALUES ('cursor/pinnedComposers', "
        "'[\"bbbbbbbb-1111-2222-3333-cccccccccccc\"]');");
    {
        const std::string message = "pinnedComposers fixture sqlite must succeed";
        // The status has its own check, so a database that could not be made is reported as that
        // and not just as a lost pin.
        run.expect([&] { return sqliteStatus == 0; }, message);
    }
    // The transcript is aged only now, after the first listing was taken. Done earlier, it would
    // have made the chat stale for the checks that expect it without a pin.
    selfTestSetModificationTime(titleFolder / "cursor-proj" / "agent-transcripts" / kSelfTestCursorComposer /
                                    (std::string(kSelfTestCursorComposer) + ".jsonl"),
                                selfTestMaySixthDate());
    const std::set<std::string> pinnedIds = loadCursorPinnedIds(titleFolder / "workspaceStorage", sqlite, unread);
    {
        const std::string message = "Cursor pins come from workspaceStorage pinnedComposers";
        run.expect([&] { return pinnedIds.count(kSelfTestCursorComposer) == 1; }, message);
    }
    // The sidebar names are carried over because the last check finds the row by its sidebar name;
    // with pins alone the row could be listed under another title.
    CursorListingOptions pinnedListing;
    pinnedListing.composerNames = listing.composerNames;
    pinnedListing.pinnedIds = pinnedIds;
    const std::vector<SessionRow> pinnedRows = recentCursorConversations(titleFolder, selfTestListingDate(), pinnedListing);
    {
        const std::string message = "Cursor sidebar pins stay in the list even when stale";
        run.expect([&] { return pinStarRowPinned(pinnedRows, "V2 verification and performance"); }, message);
    }
}
