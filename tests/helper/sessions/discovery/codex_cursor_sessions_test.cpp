#include <gtest/gtest.h>

#include <fstream>

#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/cursor_composer_meta.h"
#include "sessions/discovery/cursor_sessions.h"
#include "sessions/discovery/session_index.h"
#include "helper/sessions/sqlite_fixtures.h"
#include "support/temp_home.h"
#include "support/test_files.h"

namespace {

using nlohmann::json;

json meta(const json& payload) { return {{"type", "session_meta"}, {"payload", payload}}; }
json userMessage(const std::string& text) {
    return {{"type", "response_item"},
            {"payload", {{"type", "message"}, {"role", "user"}, {"content", json::array({{{"type", "input_text"}, {"text", text}}})}}}};
}

class CodexSessions : public ::testing::Test {
protected:
    std::filesystem::path rollout(const std::string& id, const std::vector<json>& records, double ageSeconds,
                                  const std::string& day = "2026/08/27") {
        return writeDated(sessions() / day / ("rollout-2026-08-27T10-00-00-" + id + ".jsonl"), jsonLines(records),
                          secondsBefore(ageSeconds));
    }
    std::filesystem::path sessions() const { return home.path() / ".codex" / "sessions"; }
    TempHome home;
};

TEST_F(CodexSessions, ThreadNamesLaterLinesWin) {
    writeFile(home.path() / ".codex" / "session_index.jsonl",
              jsonLines({{{"id", "t1"}, {"thread_name", "First"}}, {{"id", "t1"}, {"thread_name", " Second "}},
                         {{"id", "t2"}, {"thread_name", "   "}}, {{"id", ""}, {"thread_name", "x"}},
                         {{"id", "t3"}, {"thread_name", std::string(130, 'n')}},
                         {{"id", "t4"}, {"thread_name", "sk-" + std::string(700000, 'k')}}}) + "not json\n");
    const auto names = loadCodexThreadNames(sessions());
    EXPECT_EQ(names, (std::map<std::string, std::string>{
                         {"t1", "Second"}, {"t3", std::string(119, 'n') + "…"}, {"t4", "[redacted]"}}));
}

// One bad byte spoils only its own line: the line reads with U+FFFD in its place, the others as written.
TEST_F(CodexSessions, ABadByteInTheThreadNameIndexKeepsEveryOtherName) {
    std::string index = jsonLines({{{"id", "t1"}, {"thread_name", "Ledger"}}, {{"id", "t2"}, {"thread_name", "Caf@ receipts"}},
                                   {{"id", "t3"}, {"thread_name", "Quarterly totals"}}});
    index.replace(index.find('@'), 1, "\xE9");
    writeFile(home.path() / ".codex" / "session_index.jsonl", index + "{\"id\":\"t4\",\xFF\"thread_name\":\"Broken\"}\n");
    EXPECT_EQ(loadCodexThreadNames(sessions()),
              (std::map<std::string, std::string>{{"t1", "Ledger"}, {"t2", "Caf\uFFFD receipts"}, {"t3", "Quarterly totals"}}));
}

TEST_F(CodexSessions, HeadMetadata) {
    const auto subagent = rollout(fixtureUUID('a'), {meta({{"id", "sub"}, {"thread_source", "subagent"},
                                                          {"agent_nickname", "Scout"}, {"timestamp", "T1"}})}, 60);
    const auto subMeta = peekCodexMeta(subagent);
    ASSERT_TRUE(subMeta);
    EXPECT_TRUE(subMeta->subagent);
    EXPECT_EQ(subMeta->title, "Scout");
    EXPECT_EQ(subMeta->created, "T1");
    const auto parent = rollout(fixtureUUID('b'), {{{"type", "session_meta"}, {"timestamp", "T2"}, {"payload", {{"cwd", "/w/p"}}}},
                                                   userMessage("SYSTEM INSTRUCTIONS do x"), userMessage("Real title\nmore")}, 60);
    const auto parentMeta = peekCodexMeta(parent);
    ASSERT_TRUE(parentMeta);
    EXPECT_EQ(parentMeta->title, "Real title");
    EXPECT_EQ(parentMeta->created, "T2");
    EXPECT_EQ(parentMeta->id, "");
    EXPECT_FALSE(peekCodexMeta(sessions() / "missing.jsonl"));
}

TEST_F(CodexSessions, AHeadCutInsideACharacterStillReads) {
    // The 256 KiB head ends inside a two-byte character of a long line: the lines before it count.
    std::string content = jsonLines({meta({{"id", "thread-cut"}})});
    const std::string longLine = "{\"filler\":\"";
    content += longLine + std::string(262144 - content.size() - longLine.size() - 1, 'x') + "\xC3\xA9\"}\n";
    writeFile(sessions() / "2026/08/27/rollout-cut.jsonl", content);
    const auto cut = peekCodexMeta(sessions() / "2026/08/27/rollout-cut.jsonl");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->id, "thread-cut");
}

// The threads a Codex process holds open are named as their rows in the list are: by the name the
// user gave them, else their first real prompt; a thread without a rollout gets no name here.
TEST_F(CodexSessions, OpenThreadsAreNamedAsTheirListRows) {
    struct Case {
        std::string id;
        std::vector<json> records;
        std::string threadName;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {fixtureUUID('a'), {meta({{"id", fixtureUUID('a')}}), userMessage("Fix the export\nmore")}, "", "Fix the export"},
        {fixtureUUID('b'), {meta({{"id", fixtureUUID('b')}}), userMessage("Fix the export")}, "Ledger cleanup", "Ledger cleanup"},
        {fixtureUUID('c'), {meta({{"id", fixtureUUID('c')}})}, "", "Codex session"},
        {fixtureUUID('d'), {}, "", std::nullopt},
    };
    std::vector<json> index;
    std::vector<std::string> ids;
    for (const Case& c : cases) {
        if (!c.records.empty()) rollout(c.id, c.records, 60);
        if (!c.threadName.empty()) index.push_back({{"id", c.id}, {"thread_name", c.threadName}});
        ids.push_back(c.id);
    }
    writeFile(home.path() / ".codex" / "session_index.jsonl", jsonLines(index));
    const auto names = codexThreadTitles(sessions(), ids);
    const auto listed = recentCodexConversations(sessions(), kFixtureNow);
    for (const Case& c : cases) {
        const auto name = names.find(c.id);
        EXPECT_EQ(name == names.end() ? std::nullopt : std::optional(name->second), c.name) << c.id;
        for (const auto& row : listed) {
            if (row["id"] == c.id) EXPECT_EQ(row["name"], c.name.value_or("")) << c.id << ": its list row";
        }
    }
}

TEST_F(CodexSessions, RecentThreadsPinnedFirstSubagentsNever) {
    const std::string pinned = fixtureUUID('1');
    rollout(pinned, {meta({{"id", pinned}, {"cwd", "/w/acme"}})}, 30 * 86400, "2026/07/28");
    rollout(fixtureUUID('2'), {meta({{"id", fixtureUUID('2')}, {"thread_source", "subagent"}})}, 30);
    rollout(fixtureUUID('3'), {meta({{"id", fixtureUUID('3')}, {"thread_source", "user"}}), userMessage("Do things")}, 100);
    rollout(fixtureUUID('4'), {userMessage("READY")}, 50);
    rollout(fixtureUUID('5'), {meta({{"id", fixtureUUID('5')}})}, 200);
    rollout(fixtureUUID('6'), {meta({{"id", fixtureUUID('6')}})}, 9 * 86400);
    writeFile(home.path() / ".codex" / ".codex-global-state.json", json{{"pinned-thread-ids", {pinned}}}.dump());
    writeFile(home.path() / ".codex" / "session_index.jsonl", jsonLines({{{"id", fixtureUUID('5')}, {"thread_name", "Named"}}}));

    const auto rows = recentCodexConversations(sessions(), kFixtureNow);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"], pinned);
    EXPECT_EQ(rows[0]["pinned"], true);
    EXPECT_EQ(rows[0]["workspace"], "acme");
    EXPECT_EQ(rows[0]["name"], "Codex session");
    EXPECT_EQ(rows[1]["name"], "Do things");
    EXPECT_EQ(rows[1]["state"], "running");
    EXPECT_EQ(rows[1]["alive"], true);
    EXPECT_EQ(rows[2]["name"], "Named");
    EXPECT_EQ(rows[2]["state"], "recent");
    EXPECT_EQ(rows[2]["alive"], false);
    EXPECT_EQ(rows[2]["createdAt"], isoString(*createdFromCodexFilename("rollout-2026-08-27T10-00-00-x.jsonl")));
    // The 4th rollout has no session id: listed under its file name, unless its title is a keep-warm one.
    EXPECT_EQ(recentCodexConversations(sessions(), kFixtureNow, agentSessionMaxAge, 1).size(), 2u);
}

TEST_F(CodexSessions, OnlyTheRolloutsTheListingCanKeepAreOpenedNewestFirstWithinTheBudget) {
    for (int i = 0; i < 30; ++i) {
        rollout(fixtureUUID('7', i), {meta({{"id", fixtureUUID('7', i)}}), userMessage("Task " + std::to_string(i))},
                60 + i, i % 2 ? "2026/08/26" : "2026/08/27");
    }
    const auto unbudgeted = recentCodexConversations(sessions(), kFixtureNow, agentSessionMaxAge, 5);
    CountingLeapingClock clock;
    WalkBudget budget(clock, 60);

    const auto rows = recentCodexConversations(sessions(), kFixtureNow, agentSessionMaxAge, 5, &budget);

    EXPECT_EQ(rows, unbudgeted);
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]["name"], "Task " + std::to_string(i));
    EXPECT_EQ(clock.readings(), 1 + 5) << "one reading to start the budget, then one per rollout opened";

    CountingLeapingClock leaping(1);
    WalkBudget spent(leaping, 2.5);
    EXPECT_EQ(recentCodexConversations(sessions(), kFixtureNow, agentSessionMaxAge, 5, &spent).size(), 2u);
    EXPECT_EQ(spent.skipped(), 3);
}

class CursorSessions : public ::testing::Test {
protected:
    std::filesystem::path chat(const std::string& project, const std::string& id, const std::vector<json>& records,
                               double ageSeconds) {
        return writeDated(projects() / project / "agent-transcripts" / id / (id + ".jsonl"), jsonLines(records),
                          secondsBefore(ageSeconds));
    }
    std::filesystem::path projects() const { return home.path() / ".cursor" / "projects"; }
    TempHome home;
    KivControlHelper helper{home.environment()};
};

json cursorLine(const std::string& role, const std::string& text) {
    return {{"role", role}, {"message", {{"content", json::array({{{"type", "text"}, {"text", text}}})}}}};
}
json cursorUser(const std::string& text) { return cursorLine("user", text); }
json cursorAssistant(const std::string& text) { return cursorLine("assistant", text); }

TEST_F(CursorSessions, TitlesFromQueriesAndNames) {
    const auto file = chat("Users-x-acme", "c1", {cursorUser("SYSTEM INSTRUCTIONS"), cursorUser("<user_query>First</user_query>"),
                                                  cursorUser("<user_query>Second</user_query>")}, 60);
    EXPECT_EQ(lastCursorUserTitle(file), "Second");
    EXPECT_EQ(firstCursorUserTitle(file), "First");
    const auto plain = chat("Users-x-acme", "c2", {cursorUser("SYSTEM INSTRUCTIONS"), cursorUser("plain ask")}, 60);
    EXPECT_EQ(lastCursorUserTitle(plain), std::nullopt);
    EXPECT_EQ(firstCursorUserTitle(plain), "plain ask");
}

TEST_F(CursorSessions, RecentChatsOnePerIdPinnedFirst) {
    chat("Users-x-GitHub-acme", "shared", {cursorUser("<user_query>Shared</user_query>")}, 600);
    chat("empty-window", "shared", {cursorUser("x")}, 30);
    chat("empty-window", "pinned-empty", {cursorUser("x")}, 40 * 86400);
    writeSparse(projects() / "Users-x-big" / "agent-transcripts" / "big" / "big.jsonl", 40LL << 20, secondsBefore(60));
    writeSparse(projects() / "Users-x-big" / "agent-transcripts" / "big-unpinned" / "big-unpinned.jsonl", 40LL << 20,
                secondsBefore(60));
    chat("Users-x-acme", "named", {cursorUser("<user_query>Ignored</user_query>")}, 120);
    chat("Users-x-acme", "busy", {cursorUser("x")}, 650);
    chat("Users-x-acme", "subagents", {cursorUser("x")}, 10);
    chat("private-var-folders-x", "tmp", {cursorUser("x")}, 10);
    writeDated(projects() / "Users-x-acme" / "agent-transcripts" / "loose.jsonl", "{}\n", kFixtureNow);

    CursorListingOptions options;
    options.pinnedIds = {"pinned-empty", "big"};
    options.composerNames = {{"named", "Sidebar name"}};
    options.composerActivity = {{"busy", {secondsBefore(700), std::nullopt, secondsBefore(700)}}};
    const auto rows = recentCursorConversations(projects(), kFixtureNow, options);
    std::map<std::string, SessionRow> byId;
    std::vector<std::string> ids;
    for (const auto& r : rows) {
        ids.push_back(r["id"]);
        byId[r["id"]] = r;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"big", "pinned-empty", "named", "shared", "busy"}));
    EXPECT_EQ(byId["shared"]["workspace"], "acme");
    EXPECT_EQ(byId["shared"]["name"], "Shared");
    EXPECT_EQ(byId["pinned-empty"]["workspace"], "empty-window");
    EXPECT_EQ(byId["named"]["name"], "Sidebar name");
    EXPECT_EQ(byId["busy"]["state"], "running");
    EXPECT_EQ(byId["busy"]["name"], "x");
    EXPECT_EQ(byId["shared"]["state"], "recent");
}

// The search's one budget covers the Cursor listing too: once it is spent no chat is opened for
// its title, and what it left is counted and named.
TEST_F(CursorSessions, ASpentBudgetOpensNoMoreChatsAndNamesCursor) {
    for (int i = 0; i < 10; ++i) {
        chat("Users-x-acme", "chat-" + std::to_string(i), {cursorUser("<user_query>Ask " + std::to_string(i) + "</user_query>")},
             60 + i);
    }
    CountingLeapingClock clock(1);
    WalkBudget budget(clock, 2.5);
    CursorListingOptions options;
    options.budget = &budget;
    EXPECT_EQ(recentCursorConversations(projects(), kFixtureNow, options).size(), 2u);
    EXPECT_EQ(budget.skipped(), 8);
    EXPECT_EQ(budget.cut().providers(), std::vector<std::string>{"cursor"});
}

TEST_F(CursorSessions, TheHeadIsReadOnlyWhenTheTailGivesNoTitle) {
    // Three title windows long: the head and the tail are windows apart.
    const std::string filler = cursorUser(std::string(1000, 'f')).dump() + "\n";
    auto longChat = [&](const std::string& id, const std::string& lastPrompt) {
        std::string text = cursorUser("<user_query>First</user_query>").dump() + "\n";
        while (text.size() < 3 * titleWindowBytes) text += filler;
        writeDated(projects() / "Users-x-acme" / "agent-transcripts" / id / (id + ".jsonl"),
                   text + cursorUser(lastPrompt).dump() + "\n", secondsBefore(60));
    };
    struct Case {
        const char* lastPrompt;
        const char* title;
        std::int64_t windowsRead;
    };
    const Case cases[] = {{"<user_query>Last</user_query>", "Last", 1}, {"no query here", "First", 2}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.title);
        std::filesystem::remove_all(projects());
        longChat("long", one.lastPrompt);
        const std::int64_t before = bytesReadSoFar();
        const auto rows = recentCursorConversations(projects(), kFixtureNow);
        const std::int64_t read = bytesReadSoFar() - before;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["name"], one.title);
        EXPECT_GE(read, one.windowsRead * static_cast<std::int64_t>(titleWindowBytes));
        EXPECT_LT(read, (one.windowsRead + 1) * static_cast<std::int64_t>(titleWindowBytes));
    }
}

// A chat shorter than a title window is read whole by the tail's read: a tail that gives no query
// title leaves the first prompt to that read, not to a second one from the start.
TEST_F(CursorSessions, AChatWithinOneWindowIsReadOnceForItsTitle) {
    const std::string filler = cursorAssistant(std::string(1000, 'f')).dump() + "\n";
    std::string text = cursorUser("plain ask").dump() + "\n";
    while (text.size() < titleWindowBytes / 2) text += filler;
    const auto file = writeDated(projects() / "Users-x-acme" / "agent-transcripts" / "short" / "short.jsonl", text,
                                 secondsBefore(60));
    const std::int64_t before = bytesReadSoFar();
    const auto rows = recentCursorConversations(projects(), kFixtureNow);
    const std::int64_t read = bytesReadSoFar() - before;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "plain ask");
    EXPECT_GE(read, static_cast<std::int64_t>(text.size()));
    EXPECT_LT(read, static_cast<std::int64_t>(text.size() * 3 / 2));
}

TEST_F(CursorSessions, ComposerMetaFromTheStateDatabase) {
    const auto database = home.path() / "globalStorage" / "state.vscdb";
    auto header = [](const std::string& id, const json& value) {
        return "INSERT INTO composerHeaders VALUES (" + sqlText(id) + ", " + sqlText(value.dump()) + ")";
    };
    writeDatabase(database, {"CREATE TABLE composerHeaders (composerId TEXT, value TEXT)",
                             header("c1", {{"name", "Refactor KIV_API_TOKEN=" + std::string(30, 'a')},
                                           {"lastUpdatedAt", 1787856540000},
                                           {"conversationCheckpointLastUpdatedAt", 1787856600000},
                                           {"unfinishedRunAt", 1787856500000}}),
                             header("c2", {{"name", "   "}, {"lastUpdatedAt", 1787856540000}}),
                             header("c3", {{"lastUpdatedAt", 1787856540000}}),
                             header("c4", {{"name", "Quiet"}})});
    UnreadSources unread;
    const auto meta = loadCursorComposerMeta(database, platformSqliteQueryRunner(helper), unread);
    EXPECT_TRUE(unread.empty());
    EXPECT_EQ(meta.names, (std::map<std::string, std::string>{{"c1", "Refactor [redacted]"}, {"c4", "Quiet"}}));
    ASSERT_TRUE(meta.activity.contains("c1"));
    EXPECT_EQ(isoString(*meta.activity.at("c1").checkpoint), "2026-08-27T18:50:00Z");
    EXPECT_TRUE(meta.activity.at("c1").unfinished);
    EXPECT_TRUE(meta.activity.contains("c2"));
    EXPECT_FALSE(meta.activity.contains("c3"));
    EXPECT_FALSE(meta.activity.contains("c4"));

    const auto hung = writeSqliteStandIn(home.path(), "hung-sqlite3", "sleep 30");
    const auto started = std::chrono::steady_clock::now();
    const auto none = loadCursorComposerMeta(database, {helper, hung}, unread);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
    EXPECT_TRUE(none.names.empty());
    EXPECT_TRUE(none.activity.empty());
    EXPECT_EQ(unread.providers(), std::vector<std::string>{"cursor"}) << "a hung query is named, never no names";
    UnreadSources missing;
    EXPECT_TRUE(loadCursorComposerNames(home.path() / "missing.vscdb", platformSqliteQueryRunner(helper), missing).empty());
    EXPECT_TRUE(missing.empty());
}

// What stops Cursor's names from being read is named, never answered as no names: sqlite3 missing
// or failing (a locked database), and one row that is not an object, which is left out alone.
TEST_F(CursorSessions, ComposerNamesThatCannotBeReadAreNamedAndOneBadRowIsLeftOutAlone) {
    const auto database = home.path() / "state.vscdb";
    writeDatabase(database, {"CREATE TABLE composerHeaders (composerId TEXT, value TEXT)"});
    struct Case {
        const char* name;
        std::string body;
        std::map<std::string, std::string> names;
        bool unread;
    };
    const Case cases[] = {
        {"missing", "", {}, true},
        {"locked", "echo 'Error: database is locked' >&2; exit 5", {}, true},
        {"one-bad-row", R"(echo '[{"id":"c1","name":"First"},5,{"id":"c2","name":"Second"}]')",
         {{"c1", "First"}, {"c2", "Second"}}, true},
        {"no-rows", "exit 0", {}, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto program = item.body.empty() ? home.path() / "no-sqlite3-here"
                                               : writeSqliteStandIn(home.path(), item.name, item.body);
        UnreadSources unread;
        EXPECT_EQ(loadCursorComposerNames(database, {helper, program}, unread), item.names);
        EXPECT_EQ(!unread.empty(), item.unread);
    }
}

}  // namespace
