/*
 * Checks how pinned and starred session ids are gathered from JSON state files and from the SQLite
 * databases of workspace folders. The JSON loaders take a path and return a normalised set, which
 * is empty when the content is missing or misshapen. The database loader also takes a query runner
 * and an UnreadSources collector, so that a failed read can be told apart from a workspace without
 * pins. Shell scripts put in place of sqlite3 let the tests force hangs, failures and floods and
 * count how often the program starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/pins_and_stars.h"
#include "helper/sessions/sqlite_fixtures.h"
#include "support/temp_home.h"

namespace {

class PinsAndStars : public ::testing::Test {
protected:
    // Runs queries through the given program instead of the platform's own, which is how the
    // scripts below get in.
    SqliteQueryRunner runnerWith(const std::filesystem::path& program) { return {helper, program}; }

    // The value is stored as given, so a caller can choose between the plain array and the object
    // form of a pin list.
    void writePinnedWorkspace(const std::string& workspace, const std::string& value) {
        writeDatabase(storage() / workspace / "state.vscdb",
                      {"CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB)",
                       "INSERT INTO ItemTable VALUES ('cursor/pinnedComposers', " + sqlText(value) + ")"});
    }
    std::filesystem::path storage() const { return home.path() / "workspaceStorage"; }

    // Must stay declared before helper, which is built from this home's environment and has to be
    // destroyed first.
    TempHome home;
    KivControlHelper helper{home.environment()};
};

TEST_F(PinsAndStars, CodexPinnedThreadIds) {
    const auto sessions = home.path() / ".codex" / "sessions";
    const auto state = home.path() / ".codex" / ".codex-global-state.json";
    // The state file does not exist yet at this point, so this covers the missing-file case. The
    // loader is given the sessions folder and finds the state file beside it.
    EXPECT_TRUE(loadCodexPinnedIds(sessions).empty());
    // Ids are trimmed and lower-cased before they are compared, so the first and fourth entries
    // become one "abc-1". The empty string and the number are dropped without spoiling the rest.
    writeFile(state, R"({"pinned-thread-ids":["  AbC-1 \n","", 7, "abc-1", "def"]})");
    EXPECT_EQ(loadCodexPinnedIds(sessions), (SessionIdSet{"abc-1", "def"}));
    // A string where the list belongs, an array at the top level and cut-off JSON each yield no
    // ids rather than an error.
    for (const char* content : {R"({"pinned-thread-ids":"abc"})", R"([{"pinned-thread-ids":["abc"]}])", "{"}) {
        writeFile(state, content);
        EXPECT_TRUE(loadCodexPinnedIds(sessions).empty()) << content;
    }
}

TEST_F(PinsAndStars, ClaudeDesktopStars) {
    const auto config = home.path() / "claude_desktop_config.json";
    // The "local_" prefix is removed whatever its case, and an entry that is nothing but the
    // prefix is dropped. An id without the prefix is still kept, trimmed and lower-cased.
    writeFile(config, R"({"preferences":{"epitaxyPrefs":{"starred-local-code-sessions":
        ["local_ABCDEF12-0000", "LOCAL_abcdef13-0000", "local_", " plain-ID ", 3]}}})");
    EXPECT_EQ(loadClaudeStarredIds(config), (SessionIdSet{"abcdef12-0000", "abcdef13-0000", "plain-id"}));
    for (const char* content : {R"({"other":1})", R"({"preferences":{"epitaxyPrefs":[]}})"}) {
        writeFile(config, content);
        EXPECT_TRUE(loadClaudeStarredIds(config).empty()) << content;
    }
}

TEST(ParsePinnedComposerList, ArraysAndObjects) {
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    // The parser returns a list, not a set: order and duplicates survive, as in "a", "b", "a". An
    // array under composerIds wins even when it is empty; ids is consulted when composerIds is not
    // an array, as with the string "x".
    const Case cases[] = {
        {R"([" A ", "b", "a", 3, ""])", {"a", "b", "a"}},
        {R"({"composerIds":["X"]})", {"x"}},
        {R"({"ids":["Y"]})", {"y"}},
        {R"({"composerIds":[],"ids":["y"]})", {}},
        {R"({"composerIds":"x","ids":["y"]})", {"y"}},
        {"", {}},
        {"null", {}},
        {R"("abc")", {}},
        {"  [\"z\"]\n", {"z"}},
    };
    for (const auto& item : cases) EXPECT_EQ(parsePinnedComposerList(item.text), item.ids) << item.text;
}

TEST_F(PinsAndStars, CursorPinsFromEveryWorkspaceDatabase) {
    writePinnedWorkspace("one", R"(["Composer-1"])");
    writePinnedWorkspace("two", R"({"composerIds":["composer-1","composer-2"]})");
    // Three ways to contribute nothing follow: a table without the pin key, a folder without a
    // database, and a dot folder whose pin must not show up in the result.
    writeDatabase(storage() / "three" / "state.vscdb", {"CREATE TABLE ItemTable (key TEXT, value BLOB)"});
    std::filesystem::create_directories(storage() / "four");
    writePinnedWorkspace(".hidden", R"(["hidden"])");
    UnreadSources unread;
    EXPECT_EQ(loadCursorPinnedIds(storage(), platformSqliteQueryRunner(helper), unread),
              (SessionIdSet{"composer-1", "composer-2"}));
    EXPECT_TRUE(loadCursorPinnedIds(home.path() / "missing", platformSqliteQueryRunner(helper), unread).empty());
    EXPECT_TRUE(unread.empty()) << "a workspace without pins and a missing folder are read, not failed";
}

TEST_F(PinsAndStars, AHungFailingOrFloodingQueryCostsItsLimitAndNothingElse) {
    writePinnedWorkspace("one", R"(["composer-1"])");
    struct Case {
        const char* name;
        const char* body;
    };
    // The failing script prints a plausible list before it exits with 1, so output alone must not
    // count as success. The flooding one never stops writing, so the reader has to end it.
    const Case cases[] = {
        {"hangs", "sleep 30"},
        {"fails", "echo '[\"x\"]'; exit 1"},
        {"floods", "yes '[\"x\"]'"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const auto started = std::chrono::steady_clock::now();
        UnreadSources unread;
        EXPECT_TRUE(
            loadCursorPinnedIds(storage(), runnerWith(writeSqliteStandIn(home.path(), item.name, item.body)), unread)
                .empty());
        // Far below the 30 seconds of the hanging script, which shows that the query is cut off
        // rather than waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
        EXPECT_EQ(unread.providers(), std::vector<std::string>{"cursor"}) << "a failed read is named, never no pins";
    }
    // Standard error never mixes with the rows.
    const auto noisy = writeSqliteStandIn(home.path(), "noisy",
                                          "echo 'warning: locked' >&2; echo '[{\"workspace\":0,\"pins\":\"[\\\"c-9\\\"]\"}]'");
    // The script's row holds the pin list as JSON text inside JSON, so it is decoded twice: first
    // the row for workspace 0, then its string ["c-9"].
    UnreadSources unread;
    EXPECT_EQ(loadCursorPinnedIds(storage(), runnerWith(noisy), unread), (SessionIdSet{"c-9"}));
    EXPECT_TRUE(unread.empty());
}

// Thousands of workspaces, as an ordinary Cursor user collects them, among them one that is no
// database: a few sqlite3 runs read them all (not one run each), the pins of every readable one are
// kept and the one that could not be read is named.
TEST_F(PinsAndStars, ThousandsOfWorkspacesAreReadByAFewSqliteRuns) {
    writePinnedWorkspace("workspace-0", R"(["composer-0"])");
    // Copying one finished database is much cheaper than creating 3,500. The copies all pin
    // composer-0, which the resulting set holds once.
    for (int i = 1; i < 3500; ++i) {
        const auto copy = storage() / ("workspace-" + std::to_string(i)) / "state.vscdb";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(storage() / "workspace-0" / "state.vscdb", copy);
    }
    writePinnedWorkspace("workspace-1234", R"({"composerIds":["composer-1234"]})");
    writeFile(storage() / "workspace-2000" / "state.vscdb", "not a database");
    const auto runs = home.path() / "runs";
    // Appends one line per start and then becomes the real sqlite3 with the same arguments, so the
    // results stay genuine while the starts are counted.
    const auto counting = writeSqliteStandIn(home.path(), "counting", "echo run >> '" + runs.string() + "'; exec sqlite3 \"$@\"");
    UnreadSources unread;
    EXPECT_EQ(loadCursorPinnedIds(storage(), runnerWith(counting), unread), (SessionIdSet{"composer-0", "composer-1234"}));
    EXPECT_EQ(unread.providers(), std::vector<std::string>{"cursor"});
    const std::string started = readFile(runs);
    // Workspaces 0 to 3499 make 3500 databases, and 3500 / 500 = 7. The unreadable one must not
    // cause an extra run.
    EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), 7) << "500 workspaces a run";
}

}  // namespace
