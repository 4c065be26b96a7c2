// Cursor agent chats: titles come from the user's query tags, never a system-instruction wrapper,
// and the list takes the latest query; the history keeps prose and counts tool calls; the names
// and activity dates of Cursor's composer headers become titles and dates; and a copy in the
// "empty-window" project is not listed again.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "selftest/fixtures/cursor_fixture_database.h"
#include "selftest/fixtures/session_title_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/discovery/cursor_composer_meta.h"
#include "sessions/discovery/cursor_sessions.h"
#include "sessions/discovery/transcript_parsing.h"

// The files made here stay behind as fixtures: cursorPinAndClaudeStarChecks opens the same
// composer.vscdb and lists the same transcript, so changes to names, ids or dates reach that
// function too.
void cursorTitleHistoryAndComposerHeaderChecks(SelfTestRun& run) {
    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    const std::string composerFile = std::string(kSelfTestCursorComposer) + ".jsonl";
    const std::filesystem::path cursorTranscript = selfTestCursorTranscript(run);
    SelfTestRun::makeDir(cursorTranscript.parent_path());
    // One text is kept in a variable because it is written twice, to the project and to the
    // empty-window folder, which makes the second file a true copy of the chat.
    const std::string cursorText =
        std::string(R"({"role":"user","message":{"content":[{"type":"text","text":"<user_query>Show Codex and Cursor too</user_query>"}]}})") +
        "\n" +
        R"({"role":"assistant","message":{"content":[{"type":"text","text":"Will badge them."},{"type":"tool_use","name":"Read","input":{}}]}})" "\n";
    selfTestWriteFile(cursorTranscript, cursorText);
    {
        const std::string message = "Cursor titles come from user_query";
        run.expect(
            [&] {
                // Only the text between the tags may remain: "<user_query>Show Codex and Cursor
                // too</user_query>" gives "Show Codex and Cursor too".
                return firstCursorUserTitle(cursorTranscript) == std::optional<std::string>("Show Codex and Cursor too");
            },
            message);
    }
    // This file shares the chat's folder but is not named after the chat id. It is still there
    // when the list is read at the end, so it must not add a row of its own.
    const std::filesystem::path wrapper = cursorTranscript.parent_path() / "wrapper.jsonl";
    // Three user records: one without a query tag, then two queries. The \n inside the raw string
    // is a JSON escape and does not split the record, while the last record ends without a newline
    // and must be read all the same.
    selfTestWriteFile(wrapper,
                      std::string(R"({"role":"user","message":{"content":[{"type":"text","text":"SYSTEM INSTRUCTIONS\nDo not tell the user."}]}})") +
                          "\n" +
                          R"({"role":"user","message":{"content":[{"type":"text","text":"<user_query>Badge Claude Codex and Cursor</user_query>"}]}})" "\n"
                          R"({"role":"user","message":{"content":[{"type":"text","text":"<user_query>Proper badges on the session tab</user_query>"}]}})");
    {
        const std::string message = "Cursor titles skip SYSTEM INSTRUCTIONS";
        // The first record has no query tag and is passed over, so the title comes from the
        // second.
        run.expect(
            [&] { return firstCursorUserTitle(wrapper) == std::optional<std::string>("Badge Claude Codex and Cursor"); },
            message);
    }
    {
        const std::string message = "Cursor list titles prefer the latest user_query";
        // On the same file the search for the latest query must reach the third record, not stop
        // at the second.
        run.expect(
            [&] { return lastCursorUserTitle(wrapper) == std::optional<std::string>("Proper badges on the session tab"); },
            message);
    }
    const ParsedTranscript cursorHistory = parseCursorTranscript(cursorTranscript);
    {
        const std::string message = "Cursor history keeps user and assistant prose";
        // One user turn and one assistant turn. The tool call sits in the assistant's record
        // beside its prose, so it must not become a third turn.
        run.expect([&] { return cursorHistory.turns.size() == 2; }, message);
    }
    {
        const std::string message = "Cursor tool_use is omitted from prose";
        run.expect([&] { return cursorHistory.omittedTools > 0; }, message);
    }

    const SessionTime fixtureTime = selfTestCodexFixtureTime(run);
    const std::filesystem::path emptyWindowFolder =
        titleFolder / "empty-window" / "agent-transcripts" / kSelfTestCursorComposer;
    SelfTestRun::makeDir(emptyWindowFolder);
    selfTestWriteFile(emptyWindowFolder / composerFile, cursorText);
    // Both copies get set times, the empty-window one an hour older, so the outcome does not hang
    // on when or in what order the files were written.
    selfTestSetModificationTime(emptyWindowFolder / composerFile, fixtureTime - std::chrono::seconds(3600));
    selfTestSetModificationTime(cursorTranscript, fixtureTime);

    const std::filesystem::path database = titleFolder / "composer.vscdb";
    // The id is a literal here and must match kSelfTestCursorComposer, by which the results are
    // looked up. The dates are in milliseconds: the checkpoint, 1787857717954, lies 1111684 ms or
    // about 18.5 minutes after the other two, which are equal.
    const std::int32_t sqliteStatus = selfTestMakeCursorDatabase(
        run, database,
        "CREATE TABLE composerHeaders (composerId TEXT, value TEXT); INSERT INTO composerHeaders VALUES "
        "('bbbbbbbb-1111-2222-3333-cccccccccccc', '{\"name\":\"V2 verification and performance\","
        "\"lastUpdatedAt\":1787856606270,\"conversationCheckpointLastUpdatedAt\":1787857717954,"
        "\"unfinishedRunAt\":1787856606270}');");
    {
        const std::string message = "composerHeaders fixture sqlite must succeed";
        run.expect([&] { return sqliteStatus == 0; }, message);
    }
    const SqliteQueryRunner sqlite = platformSqliteQueryRunner(run.helper());
    // The checks are of what is read; a failure to read shows in them as missing names.
    UnreadSources unread;
    const std::map<std::string, std::string> composerNames = loadCursorComposerNames(database, sqlite, unread);
    {
        const std::string message = "Cursor sidebar titles come from composerHeaders";
        run.expect(
            [&] {
                const auto found = composerNames.find(kSelfTestCursorComposer);
                return found != composerNames.end() && found->second == "V2 verification and performance";
            },
            message);
    }
    const CursorComposerMeta composerMeta = loadCursorComposerMeta(database, sqlite, unread);
    // The pointer leads into composerMeta, which outlives the checks that use it. An unknown chat
    // gives nullptr, so each check tests the pointer before it reads a date.
    const auto composerActivity = [&]() -> const CursorComposerActivity* {
        const auto found = composerMeta.activity.find(kSelfTestCursorComposer);
        return found == composerMeta.activity.end() ? nullptr : &found->second;
    };
    {
        const std::string message = "composerHeaders checkpoint millis become a Date";
        // Only the presence of the date is checked, not its value, so a wrong unit would not
        // necessarily show here.
        run.expect([&] { return composerActivity() && composerActivity()->checkpoint.has_value(); }, message);
    }
    {
        const std::string message = "composerHeaders unfinishedRunAt millis become a Date";
        run.expect([&] { return composerActivity() && composerActivity()->unfinished.has_value(); }, message);
    }
    CursorListingOptions listing;
    listing.composerNames = composerNames;
    // The time passed equals the transcript's write time, so the chat is of age zero and the
    // number of rows depends on the copies alone.
    const std::vector<SessionRow> cursorRows = recentCursorConversations(titleFolder, fixtureTime, listing);
    {
        const std::string message = "empty-window copies of the same Cursor chat are dropped";
        // One row has to come out of three files: the project transcript, its empty-window copy
        // and the wrapper file.
        run.expect([&] { return cursorRows.size() == 1; }, message);
    }
}
