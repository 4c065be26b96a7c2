// "claude-sessions-search": the server's hits projected, every fallback reason answered from the
// local keyword search of a generated home, the query escaped so that "é" reaches the server as
// typed, and the local search's title and body passes.

#include <gtest/gtest.h>

#include "helper/sessions/claude_transcript_records.h"
#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "helper/sessions/sqlite_fixtures.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/commands/list/local_session_search.h"
#include "sessions/commands/list/session_search_command.h"
#include "support/servers/launchd_fake_server.h"
#include "support/run_program.h"
#include "support/search_budget.h"
#include "support/temp_home.h"
#include "support/unused_port.h"

namespace {

using namespace claude_records;
using nlohmann::json;

constexpr const char* kSearchToken = "search-pairing-token-0123456789abcdef";
const std::string kSearchClaudeId = fixtureUUID('b', 7);

std::string recentText(double secondsAgo) {
    return isoString(secondsBefore(secondsAgo, std::chrono::system_clock::now()));
}

// A Claude transcript of today whose prose names the café, behind 96 KiB of other talk when `deep`.
void writeSearchableHome(const std::filesystem::path& home, bool deep = false) {
    std::vector<json> records{user(recentText(60), "Where is the café budget?")};
    writeFile(home / ".claude/projects/-Users-x-work-acme" / (kSearchClaudeId + ".jsonl"), jsonLines(records));
    if (deep) {
        // Past the 96 KiB head limit, cut inside an "é": the cut character is dropped and the head
        // is still searched. The records are built once: building one per line is what took time.
        const std::string opening = jsonLines({user(recentText(40), "opening words")});
        const std::string filler = user(recentText(30), "ééééééééé").dump() + "\n";
        for (int shift = 0; shift < 200; ++shift) {
            std::string padded =
                opening + jsonLines({user(recentText(35), std::string(shift, 'x') + " café notes from the deep transcript")});
            while (padded.size() < sessionSearchBodyBytes + 100) padded += filler;
            if (static_cast<unsigned char>(padded[sessionSearchBodyBytes - 1]) != 0xC3) continue;
            writeFile(home / ".claude/projects/-Users-x-work-acme" / (fixtureUUID('d', 8) + ".jsonl"), padded);
            return;
        }
        ADD_FAILURE() << "no padding cuts the head inside a character";
    }
}

TEST(SessionSearchOptions, LimitAndPath) {
    const std::vector<std::pair<Arguments, int>> limits{
        {{}, 20},           {{"--limit", "0"}, 1},    {{"--limit", "500"}, 50},
        {{"--limit", "abc"}, 20}, {{"--limit", " 5"}, 20}, {{"--limit", "7"}, 7},
        {{"--limit", "-3"}, 1},   {{"--limit", "+9"}, 9},  {{"--limit", "99999999999999999999999"}, 20}};
    for (const auto& [args, limit] : limits)
        EXPECT_EQ(sessionSearchLimit(CommandArguments(args)), limit) << (args.empty() ? "" : args[1]);
    EXPECT_EQ(sessionSearchPath("a b/c&d", 5), "/api/agent-sessions/search?q=a%20b%2Fc%26d&limit=5");
    EXPECT_EQ(sessionSearchPath("café", 20), "/api/agent-sessions/search?q=café&limit=20");
}

TEST(LocalSessionSearch, FindsTitlesAndBodiesAndReadsPastACutCharacter) {
    TempHome home;
    writeSearchableHome(home.path(), true);
    KivControlHelper helper(home.environment());
    const auto hits = localSessionKeywordHits(helper, "café budget", 20, home.path());
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0]["id"], kSearchClaudeId.substr(0, 8));
    EXPECT_EQ(hits[0]["match"], "keyword");
    EXPECT_EQ(hits[0]["semanticScore"], 0);
    EXPECT_EQ(hits[0]["score"], hits[0]["keywordScore"]);

    const auto deep = localSessionKeywordHits(helper, "deep transcript", 20, home.path());
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0]["id"], fixtureUUID('d', 8).substr(0, 8));
    EXPECT_NE(deep[0]["snippet"].get<std::string>().find("deep transcript"), std::string::npos);

    EXPECT_TRUE(localSessionKeywordHits(helper, "the of", 20, home.path()).empty());
    EXPECT_TRUE(localSessionKeywordHits(helper, "nothing matches", 20, home.path()).empty());
}

class SessionSearchCommand : public ::testing::Test {
protected:
    TempHome home;
    LaunchdFakeServer server{home};
    Environment environment;

    void SetUp() override {
        environment = server.helperEnvironment();
        environment["HOME"] = home.path().string();
        KivControlHelper helper(environment);
        helper.ensureDirectories();
        writeFile(helper.paths().envURL(), std::string("KIV_API_TOKEN=") + kSearchToken + "\n");
        std::filesystem::permissions(helper.paths().envURL(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        writeSearchableHome(home.path());
        server.control().script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    }

    json search(const Arguments& extra, int exitStatus = 0) const {
        Arguments args{"claude-sessions-search"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun run = runHelper(args, environment);
        EXPECT_EQ(run.exitStatus, exitStatus) << run.standardOutput << run.standardError;
        return json::parse(run.standardOutput);
    }

    void answerSearch(const json& answer) const {
        json rule = answer;
        rule["path"] = "/api/agent-sessions/search";
        server.control().script(json::array({rule}));
    }
};

TEST_F(SessionSearchCommand, ServerHitsAreProjectedAndNeverMixedWithLocalOnes) {
    answerSearch({{"json",
                   {{"hits", {{{"session_id", "s1"}, {"keywordScore", 0.9}}, {{"name", "no id"}}, {{"id", "s2"}}}},
                    {"semanticAvailable", true},
                    {"semanticCount", 1}}}});
    const json reply = search({"--query", " café ", "--limit", "0"});
    EXPECT_EQ(reply["message"], "Session lookup ready");
    const json& details = reply["details"];
    EXPECT_EQ(details["count"], 2);
    EXPECT_EQ(details["keywordCount"], 2);
    EXPECT_EQ(details["semanticCount"], 1);
    EXPECT_EQ(details["semanticAvailable"], true);
    EXPECT_EQ(details["semanticReason"], "");
    EXPECT_EQ(details["hits"][0]["id"], "s1");
    const json requests = server.control().requests();
    const json& sent = requests.back();
    EXPECT_EQ(sent["path"], "/api/agent-sessions/search?q=caf%C3%A9&limit=1");
    EXPECT_EQ(sent["headers"]["x-kiv-token"], kSearchToken);

    answerSearch({{"json", json::object()}});
    const json empty = search({"--query", "ab"});
    EXPECT_EQ(empty["message"], "No matching sessions");
    EXPECT_EQ(empty["details"], (json{{"state", "empty"}, {"hits", json::array()}, {"count", 0}, {"keywordCount", 0},
                                      {"semanticCount", 0}, {"semanticAvailable", false}, {"semanticReason", ""}}));
}

TEST_F(SessionSearchCommand, FallsBackLocallyWithItsReason) {
    for (const auto& [answer, reason] : std::vector<std::pair<json, std::string>>{
             {{{"status", 500}, {"body", "boom"}}, "server_error_500"},
             {{{"status", 404}}, "server_too_old"},
             {{{"status", 502}, {"json", {{"hits", json::array()}}}}, "server_error_502"}}) {
        answerSearch(answer);
        const json reply = search({"--query", "café budget"});
        EXPECT_EQ(reply["message"], "Session lookup ready") << reason;
        EXPECT_EQ(reply["details"]["semanticReason"], reason);
        EXPECT_EQ(reply["details"]["semanticAvailable"], false);
        EXPECT_EQ(reply["details"]["hits"][0]["id"], kSearchClaudeId.substr(0, 8)) << reply.dump();
        EXPECT_EQ(reply["details"]["keywordCount"], reply["details"]["count"]);
    }
    answerSearch({{"status", 403}, {"json", {{"hits", json::array()}}}});
    EXPECT_EQ(search({"--query", "café budget"}, 1)["message"], "Unauthorized");
    EXPECT_EQ(search({"--query", " é "}, 1)["message"], "--query must be at least 2 characters");
}

TEST(StoppedServerSearch, AnswersLocallyWithoutAToken) {
    TempHome home;
    writeSearchableHome(home.path());
    Environment environment = home.environment();
    environment["HOME"] = home.path().string();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const ProgramRun run = runHelper({"claude-sessions-search", "--query", "budget"}, environment);
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    const json details = json::parse(run.standardOutput)["details"];
    EXPECT_EQ(details["semanticReason"], "no_server_token");
    EXPECT_EQ(details["state"], "ready");
    EXPECT_EQ(details["semanticCount"], 0);
    EXPECT_EQ(details["dropped"], (json{{"age", 0}, {"limit", 0}, {"oversized", 0}}));
}

// A session id whose first eight characters, the short id a Claude row is known by, differ by n.
std::string leadingNumberUUID(int n, char digit) {
    char head[9];
    std::snprintf(head, sizeof head, "%08x", n);
    return head + fixtureUUID(digit).substr(8);
}

// Many young transcripts of two tools, read on a clock that leaps a second at every reading: the
// search stops opening transcripts once its time is spent and reports how many it left unread.
TEST(HostileSessionSearch, ManyTranscriptsOnALeapingClockEndTheSearchAndReportTheSkip) {
    TempHome home;
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(i);
        const SessionTime now = std::chrono::system_clock::now();
        writeDated(home.path() / ".claude/projects/-Users-x-work-acme" / (leadingNumberUUID(i, 'c') + ".jsonl"),
                   jsonLines({user(recentText(60 + i), "Prompt " + n), user(recentText(50 + i), "budget notes " + n)}),
                   secondsBefore(60 + i, now));
        writeDated(home.path() / ".codex/sessions/2026/08/27" /
                       ("rollout-2026-08-27T10-00-00-" + leadingNumberUUID(i, 'e') + ".jsonl"),
                   jsonLines({{{"type", "session_meta"}, {"payload", {{"id", leadingNumberUUID(i, 'e')}}}}}),
                   secondsBefore(1000 + i, now));
    }
    const LocalSessionSearch steady = localSessionKeywordSearch(KivControlHelper(home.environment()), "budget notes",
                                                                20, home.path());
    EXPECT_EQ(steady.hits.size(), 20u);
    EXPECT_EQ(steady.dropped.at("limit"), 0);

    CountingLeapingClock clock(1);
    const LocalSessionSearch leaped =
        localSessionKeywordSearch(KivControlHelper(home.environment(), clock), "budget notes", 20, home.path());

    EXPECT_LT(clock.readings(), 20) << "once the budget is spent the clock is not asked again";
    EXPECT_LT(leaped.hits.size(), steady.hits.size());
    // The title listings weigh the 20 newest Claude sessions and every Codex session of the week
    // (150), and the body pass reads the 80 newest, the 20 listed Claude ones among them: each
    // transcript left unopened is counted once.
    EXPECT_EQ(leaped.dropped.at("limit"), 20 + 150 + 80 - 20);
    EXPECT_EQ(leaped.dropped.at("age"), 0);
    EXPECT_EQ(leaped.dropped.at("oversized"), 0);
}

// An endless view in place of a Cursor database's `table` (a workspace's ItemTable, the global
// state's composerHeaders), none of its rows a match: each query of it hangs to its time limit.
void writeEndlessCursorDatabase(const std::filesystem::path& database, const std::string& table = "ItemTable") {
    writeDatabase(database, {"CREATE VIEW " + table + " AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                             "SELECT CASE WHEN x < 0 THEN 'cursor/pinnedComposers' ELSE 'other' END AS key, 'c' || x AS composerId, "
                             "'{\"n\":' || x || '}' AS value FROM n"});
}

void writeOrchardTranscript(const std::filesystem::path& home) {
    writeDated(home / ".claude/projects/-Users-x-work-acme" / (fixtureUUID('a', 9) + ".jsonl"),
               jsonLines({user(recentText(60), "Prompt"), user(recentText(50), "apples for the orchard")}),
               secondsBefore(50, std::chrono::system_clock::now()));
}

// Cursor workspaces whose table is an endless view, their query hung to its time limit, beside one
// transcript that holds the query: the pins get only their part of the search's one budget, so the
// transcript is still searched and found, and the pins are named as cut for time, not as unread.
TEST(HostileSessionSearch, EndlessCursorDatabasesSpendOnlyThePinsPartAndTheTranscriptIsFound) {
    TempHome home;
    writeOrchardTranscript(home.path());
    const auto storage = agentFolders(home.path(), home.environment()).cursorWorkspaceStorage;
    for (int i = 0; i < 10; ++i) writeEndlessCursorDatabase(storage / ("workspace-" + std::to_string(i)) / "state.vscdb");
    CountingLeapingClock clock(0.25);
    const LocalSessionSearch search =
        localSessionKeywordSearch(KivControlHelper(home.environment(), clock), "apples", 20, home.path());

    ASSERT_EQ(search.hits.size(), 1u);
    EXPECT_EQ(search.hits[0]["id"], fixtureUUID('a', 9).substr(0, 8));
    EXPECT_TRUE(search.unread.empty()) << "a lookup the budget ended is no failed read";
    EXPECT_EQ(search.cut.providers(), std::vector<std::string>{"cursor"});
    EXPECT_EQ(search.dropped.at("limit"), 0);
    EXPECT_LT(clock.readings(), sessionSearchTimeBudget / 0.25 + 16)
        << "no reader runs past the budget: a spent one starts no query";
}

// 3,500 ordinary Cursor workspaces, each with its pins, beside one Claude transcript that holds the
// query, on a clock that moves 10 ms at every reading: the workspaces are read by a few sqlite3 runs
// within the pins' part of the budget, and the transcript is found.
TEST(HostileSessionSearch, ThousandsOfCursorWorkspacesLeaveTheTranscriptsSearched) {
    TempHome home;
    writeOrchardTranscript(home.path());
    const auto storage = agentFolders(home.path(), home.environment()).cursorWorkspaceStorage;
    const auto first = storage / "workspace-0" / "state.vscdb";
    writeDatabase(first, {"CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB)",
                          "INSERT INTO ItemTable VALUES ('cursor/pinnedComposers', '[\"composer-1\"]')"});
    for (int i = 1; i < 3500; ++i) {
        const auto copy = storage / ("workspace-" + std::to_string(i)) / "state.vscdb";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(first, copy);
    }
    CountingLeapingClock clock(0.01);
    const LocalSessionSearch search =
        localSessionKeywordSearch(KivControlHelper(home.environment(), clock), "orchard", 20, home.path());

    ASSERT_EQ(search.hits.size(), 1u) << "the transcript was left unread";
    EXPECT_EQ(search.hits[0]["id"], fixtureUUID('a', 9).substr(0, 8));
    EXPECT_TRUE(search.unread.empty());
    EXPECT_EQ(search.dropped.at("limit"), 0);
}

// Past its budget the real helper says which agents' sessions the time cut, in words no failed read
// uses, and lists them apart from the unread ones; the transcript both passes left unopened is
// counted once. An endless Cursor database outlasts any budget.
TEST(HostileSessionSearch, TheReplyNamesWhatTheBudgetCutAsCutForTime) {
    TempHome home;
    writeOrchardTranscript(home.path());
    writeEndlessCursorDatabase(agentFolders(home.path(), home.environment()).cursorGlobalState, "composerHeaders");
    Environment environment = SearchBudget{1}.applied(home.environment());
    environment["HOME"] = home.path().string();
    environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const ProgramRun run = runHelper({"claude-sessions-search", "--query", "orchard"}, environment);
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    const json reply = json::parse(run.standardOutput);
    EXPECT_EQ(reply["message"], "No matching sessions; the Claude and Cursor sessions were cut short: the search ran "
                                "out of time");
    EXPECT_EQ(reply["details"]["partial"], true);
    EXPECT_EQ(reply["details"]["cutForTime"], (json{"claude", "cursor"}));
    EXPECT_FALSE(reply["details"].contains("unread")) << reply.dump();
    EXPECT_EQ(reply["details"]["dropped"]["limit"], 1);
}

}  // namespace
