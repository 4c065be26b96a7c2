// "archive-semantic" as the real helper against the fake server and the `claude` stand-in, which
// records its arguments and its standard input and prints the answer the test scripts: the
// switch, the ledger's ration and pause, the day summaries and their cache, prompts past what one
// argument may carry, concurrent runs, and how the answer becomes hits.

#include <chrono>
#include <future>
#include <set>

#include "meeting_server_fixture.h"
#include "meetings/archive/semantic_prompt.h"
#include "process/tool_lookup.h"
#include "support/helper_reply.h"
#include "support/stand_ins.h"
#include "support/machine/straddling_credentials.h"
#include "text/timestamps.h"

namespace {

using nlohmann::json;

// A chat with one user exchange, enough for the summary to find topics and for a day to count as
// having exchanges.
json semanticUserChat(const std::string& words) {
    return {{"exchanges", json::array({{{"role", "user"}, {"content", words}}})}};
}

// The first ten characters of an ISO timestamp are its date, the form the ledger stores. UTC
// matters: a local date would differ from the ledger's for part of the day.
std::string semanticUTCDate(std::chrono::system_clock::time_point time) {
    return timestamps::iso8601UTC(time).substr(0, 10);
}

// Runs the helper as a process with its own environment, so the tests steer it through variables
// and files and judge it by its reply, the requests the fake server recorded, and what is left in
// the support folder.
class SemanticSearch : public MeetingServerTest {
protected:
    std::filesystem::path tools = home.path() / "tools";
    std::filesystem::path runLog = home.path() / "claude-runs.log";
    std::filesystem::path promptFile = home.path() / "claude-prompt.txt";
    // The folder is taken from the helper's own paths, so the files a test writes land where the
    // command will look for them.
    std::filesystem::path support = KivControlHelper(home.environment()).paths().support();
    Environment environment;

    // The base class sets up first, because the environment is taken from its server.
    void SetUp() override {
        MeetingServerTest::SetUp();
        linkStandIns(tools, {"claude"});
        environment = server.helperEnvironment(home);
        // The switch starts unset, so a search runs only if a test passes --enabled or sets the
        // variable itself.
        environment.erase("KIV_CONTROL_SEMANTIC_SEARCH");
        environment["PATH"] = tools.string() + ":/usr/bin:/bin";
        environment["KIV_STANDIN_LOG"] = runLog.string();
        environment["KIV_STANDIN_CLAUDE_STDIN"] = promptFile.string();
        // An empty array is a valid answer with no hits, so a test that scripts nothing else gets
        // a successful run.
        answerWith("[]");
    }

    // Changes the environment alone, so it takes effect from the next search and not for one
    // already started.
    void answerWith(const std::string& output, int exitStatus = 0) {
        environment["KIV_STANDIN_CLAUDE_OUTPUT"] = output;
        environment["KIV_STANDIN_CLAUDE_EXIT"] = std::to_string(exitStatus);
    }

    // The arguments are taken by value because the command name is put in front of them. The
    // default passes --enabled, while a test that gives its own list must add it where needed.
    json search(Arguments args = {"--q", "baby gear", "--enabled"}) const {
        args.insert(args.begin(), "archive-semantic");
        return runHelperForReply(args, environment);
    }

    // The index gives each day a chatCount of 1, which lets a test see whether a hit's count comes
    // from here or from the day itself.
    void scriptIndex(const std::vector<std::string>& dates) const {
        json archives = json::array();
        for (const auto& date : dates) archives.push_back({{"date", date}, {"chatCount", 1}});
        server.script(json::array({{{"path", "/api/archive"}, {"json", {{"archives", archives}}}}}));
    }

    // A list, so that one chat stays a list of one rather than becoming the chat itself.
    void scriptDay(const std::string& date, const std::vector<json>& chats) const {
        server.script(json::array({{{"path", "/api/archive/" + date}, {"json", {{"chats", json(chats)}}}}}));
    }

    // The cache is one object from date to summary. Writing a day here in advance spares the run
    // its request for that day's chats.
    void writeTopics(const json& topics) const { writeFile(support / "semantic-topics-v2.json", topics.dump()); }
    json topics() const { return json::parse(readFile(support / "semantic-topics-v2.json")); }

    void writeLedger(const std::string& day, int used, int failures) const {
        writeFile(support / "semantic-search-ledger.json",
                  json{{"day", day}, {"used", used}, {"failures", failures}}.dump());
    }
    json ledger() const { return json::parse(readFile(support / "semantic-search-ledger.json")); }
    // The whole ledger is compared, so a leftover key or another day fails as well as a wrong
    // count.
    json todayLedger(int used, int failures) const {
        return {{"day", semanticUTCDate(std::chrono::system_clock::now())}, {"used", used}, {"failures", failures}};
    }
    std::size_t claudeRuns() const {
        const std::string log = readFile(runLog);
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    }
};

TEST_F(SemanticSearch, TheQueryIsCheckedFirstAndTheSwitchBeforeAnythingElse) {
    // No query, one letter, one letter between blanks, and an option without a value. The third
    // shows that length is measured after trimming. None of them turns the search on, yet they get
    // this sentence and not the one about the switch.
    for (const Arguments& args : {Arguments{}, Arguments{"--q", "a"}, Arguments{"--q", " \n a \t"},
                                  Arguments{"--q"}}) {
        EXPECT_EQ(search(args), (json{{"ok", false}, {"message", "Type at least two characters to search."},
                                      {"details", json::object()}}));
    }
    // Being switched off is a normal state, with ok true and an empty list of hits, so it can be
    // told from an error.
    const json off{{"ok", true}, {"message", "Search by meaning is off."},
                   {"details", {{"state", "disabled"}, {"hits", json::array()}}}};
    EXPECT_EQ(search({"--q", "ab"}), off);
    // The variable must be exactly "1": other affirmative words do not count, and neither do "01"
    // or a "1" with a space before it.
    for (const std::string value : {"true", "yes", "01", " 1", ""}) {
        environment["KIV_CONTROL_SEMANTIC_SEARCH"] = value;
        EXPECT_EQ(search({"--q", "ab"}), off) << value;
    }
    // While the search is off not even the health path is asked, and no ledger is created.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(support / "semantic-search-ledger.json"));

    // The variable is enough without --enabled. The empty index then ends the run with its own
    // sentence, which proves that the switch was passed.
    environment["KIV_CONTROL_SEMANTIC_SEARCH"] = "1";
    scriptIndex({});
    EXPECT_EQ(search({"--q", "ab"})["message"], "Nothing is archived yet.");
}

TEST_F(SemanticSearch, APausedOrCappedDayMakesNoCallAndTheBreakerComesFirst) {
    const std::string today = semanticUTCDate(std::chrono::system_clock::now());
    // Both limits are reached at once, 25 runs and 2 failures; the reply must name the pause and
    // not the cap.
    writeLedger(today, 25, 2);
    EXPECT_EQ(search(), (json{{"ok", true}, {"message", "Search by meaning is paused after repeated failures."},
                              {"details", {{"state", "breaker_open"}, {"hits", json::array()}}}}));
    // One failure does not pause. The 26 is past the cap of 25 and is reported as it stands, not
    // lowered to the cap.
    writeLedger(today, 26, 1);
    EXPECT_EQ(search(), (json{{"ok", true}, {"message", "Search by meaning has used its 25 runs for today."},
                              {"details", {{"state", "capped"}, {"hits", json::array()}, {"used", 26}}}}));
    // Neither refusal asks the server for anything, and the ledger still holds what the test
    // wrote.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(ledger(), todayLedger(26, 1));
}

TEST_F(SemanticSearch, AYesterdayLedgerStartsTheDayFromZero) {
    // Going back 24 hours always gives the UTC day before. Both limits were reached then, so a run
    // that goes through shows that neither count was carried over.
    writeLedger(semanticUTCDate(std::chrono::system_clock::now() - std::chrono::hours(24)), 25, 2);
    scriptIndex({"2026-08-30"});
    writeTopics({{"2026-08-30", "stroller · warranty"}});
    EXPECT_EQ(search(), (json{{"ok", true}, {"message", "No day related to that."},
                              {"details", {{"state", "ready"}, {"hits", json::array()}, {"used", 1}, {"cap", 25}}}}));
    EXPECT_EQ(ledger(), todayLedger(1, 0));
}

TEST_F(SemanticSearch, TheLedgerAndTheTopicCacheArePrivate) {
    scriptIndex({"2026-08-30"});
    scriptDay("2026-08-30", {semanticUserChat("stroller warranty")});
    EXPECT_EQ(search()["message"], "No day related to that.");
    EXPECT_EQ(modeOf(support / "semantic-search-ledger.json"), 0600u);
    EXPECT_EQ(modeOf(support / "semantic-topics-v2.json"), 0600u);
    EXPECT_EQ(modeOf(support / "semantic-search-ledger.lock"), 0600u);
}

// Follows the two counters through five searches. A readable answer adds to used and sets failures
// back to 0; an unreadable one adds to failures and leaves used alone.
TEST_F(SemanticSearch, UnreadableAnswersCountTowardsThePauseAndAnAnswerResetsIt) {
    scriptIndex({"2026-08-30"});
    writeTopics({{"2026-08-30", "stroller"}});
    const json unparseable{{"ok", true}, {"message", "Search by meaning could not read its own answer."},
                           {"details", {{"state", "unparseable"}, {"hits", json::array()}}}};
    // The output would be readable, but the exit status 1 makes the run a failure regardless of
    // what was printed.
    answerWith(R"([{"date":"2026-08-30"}])", 1);
    EXPECT_EQ(search(), unparseable);
    EXPECT_EQ(ledger(), todayLedger(0, 1));
    answerWith("[]");
    EXPECT_EQ(search()["message"], "No day related to that.");
    EXPECT_EQ(ledger(), todayLedger(1, 0));

    // An array whose items are not objects counts as unreadable, just like an answer without an
    // array. Each of the two adds a failure, which takes the ledger from (1, 0) to (1, 2).
    for (const std::string output : {R"(["2026-08-30"])", "I could not answer"}) {
        answerWith(output);
        EXPECT_EQ(search(), unparseable) << output;
    }
    EXPECT_EQ(ledger(), todayLedger(1, 2));
    answerWith("[]");
    EXPECT_EQ(search()["details"]["state"], "breaker_open");
    // One failed, one good and two unreadable runs make four; the fifth search was paused before
    // it could start the tool.
    EXPECT_EQ(claudeRuns(), 4u);
}

TEST_F(SemanticSearch, AToolThatCannotRunIsCountedAsAFailure) {
    scriptIndex({"2026-08-30"});
    writeTopics({{"2026-08-30", "stroller"}});
    std::filesystem::remove(tools / "claude");
    // The file exists and is executable, so the lookup finds it, but starting it fails for want of
    // its interpreter. That separates a tool that cannot start from one that is not installed.
    writeFile(tools / "claude", "#!/nonexistent/interpreter\n");
    std::filesystem::permissions(tools / "claude", std::filesystem::perms::owner_all);
    EXPECT_EQ(search()["message"], "Search by meaning failed: Could not start claude: No such file or directory");
    EXPECT_EQ(ledger(), todayLedger(0, 1));
}

TEST_F(SemanticSearch, AMissingToolStopsTheRunBeforeTheLedger) {
    std::filesystem::remove(tools / "claude");
    // The search path still includes the system folders. If a claude is found there, the tool is
    // not missing and the case cannot be tested.
    if (findExecutable(KivControlHelper(environment), "claude")) GTEST_SKIP() << "this machine has a claude of its own";
    scriptIndex({"2026-08-30"});
    writeTopics({{"2026-08-30", "stroller"}});
    EXPECT_EQ(search()["message"], "The claude CLI is not installed.");
    // A run that has no tool to start uses none of the day's ration and is not counted as a
    // failure.
    EXPECT_FALSE(std::filesystem::exists(support / "semantic-search-ledger.json"));
}

TEST_F(SemanticSearch, TheIndexMustBeReadableAndOnlyArchiveDatesAreUsed) {
    // An error status beside a well-formed body, a list in which one entry is not an object, and a
    // body that is not an object. A single bad entry makes the whole index unreadable.
    for (const json& answer : {json{{"status", 500}, {"json", {{"archives", json::array()}}}},
                               json{{"json", {{"archives", {{{"date", "2026-08-30"}}, "x"}}}}},
                               json{{"json", json::array()}}}) {
        answerOnce("/api/archive", answer);
        EXPECT_EQ(search()["message"], "Could not read the archive index.") << answer.dump();
    }

    // Here the entries are objects and just their dates are wrong, so they are dropped one by one:
    // a path in place of a date, a number, and a date with a newline after it. The last entry is
    // the one that stays.
    server.script(json::array({{{"path", "/api/archive"},
                                {"json", {{"archives", {{{"date", "2026-08-30/../../x"}}, {{"date", 20260830}},
                                                        {{"date", "2026-08-30\n"}}, {{"date", "2026-08-31"}}}}}}}}));
    scriptDay("2026-08-31", {semanticUserChat("stroller")});
    // The tool repeats a date that was dropped from the index. It must not come back as a hit or
    // be used in a request.
    answerWith(R"([{"date":"2026-08-30/../../x","why":"x"},{"date":"2026-08-31","why":"gear"}])");
    const json reply = search();
    EXPECT_EQ(reply["details"]["hits"], (json{{{"date", "2026-08-31"}, {"why", "gear"}, {"chatCount", 1}}}));
    // A date becomes part of the request path, so the recorded paths show that none of the dropped
    // ones was used.
    for (const json& request : server.requests()) {
        const std::string path = request["path"];
        EXPECT_TRUE(path == "/api/health" || path == "/api/archive" || path == "/api/archive/2026-08-31") << path;
    }
    EXPECT_EQ(topics(), (json{{"2026-08-31", "stroller"}}));
    EXPECT_EQ(readFile(promptFile).find("2026-08-30"), std::string::npos);
}

TEST_F(SemanticSearch, SummariesAreCachedOnceAndAFailedDayIsAskedAgain) {
    // A cached "" means that the day was read and had no topics, so it is not asked for again. The
    // second key is not a date and must disappear when the cache is written.
    writeTopics({{"2026-08-28", ""}, {"not a date", "kept out"}});
    scriptIndex({"2026-08-28", "2026-08-29", "2026-08-30"});
    scriptDay("2026-08-29", {semanticUserChat("hello world"), semanticUserChat("stroller stroller warranty"),
                             {{"exchanges", "none"}}});
    // This day cannot be read. The search still completes without it, and the day is left out of
    // the cache: storing "" would mark it as read.
    server.script(json::array({{{"path", "/api/archive/2026-08-30"}, {"status", 500}}}));
    EXPECT_EQ(search()["details"]["state"], "ready");
    EXPECT_EQ(topics(), (json{{"2026-08-28", ""}, {"2026-08-29", "hello · world | stroller · warranty"}}));
    const std::string prompt = readFile(promptFile);
    EXPECT_NE(prompt.find("\n2026-08-29 :: hello · world | stroller · warranty\n"), std::string::npos);
    // A day with an empty summary is left out of the prompt, as there is nothing to match the
    // query against.
    EXPECT_EQ(prompt.find("2026-08-28"), std::string::npos);

    // The day can be read now. The counts below cover both searches: no request for the day cached
    // at the start, one for the day cached by the first search, and two for the day that failed.
    scriptDay("2026-08-30", {semanticUserChat("crib mattress")});
    EXPECT_EQ(search()["details"]["state"], "ready");
    EXPECT_EQ(requestsTo("/api/archive/2026-08-28").size(), 0u);
    EXPECT_EQ(requestsTo("/api/archive/2026-08-29").size(), 1u);
    EXPECT_EQ(requestsTo("/api/archive/2026-08-30").size(), 2u);
    EXPECT_EQ(topics()["2026-08-30"], "crib · mattress");
}

TEST_F(SemanticSearch, HitsAreTheFirstSixItemsThatNameADayWithExchanges) {
    scriptIndex({"2026-08-25", "2026-08-26", "2026-08-27", "2026-08-28"});
    // With the summaries already cached, a request for one of these days comes from checking a hit
    // and not from building the prompt.
    writeTopics({{"2026-08-25", "a"}, {"2026-08-26", "b"}, {"2026-08-27", "c"}, {"2026-08-28", "d"}});
    scriptDay("2026-08-25", {semanticUserChat("x"), {{"exchanges", json::array()}}});
    // This day has two chats, but an empty list and a text in place of the list both count as no
    // exchanges, so it cannot be a hit.
    scriptDay("2026-08-26", {{{"exchanges", json::array()}}, {{"exchanges", "none"}}});
    server.script(json::array({{{"path", "/api/archive/2026-08-27"}, {"status", 404}}}));
    scriptDay("2026-08-28", {semanticUserChat("y")});
    // 79 letters, one accented letter and 20 more make 100 characters. The cut at 80 must count
    // the accented letter as one character, though UTF-8 needs two bytes for it; a cut at 80 bytes
    // would split it.
    const std::string longWhy = std::string(79, 'w') + "é" + std::string(20, 'z');
    // The first six items are taken before they are checked. Four of those fall away, yet the
    // seventh, which names a good day, does not move up. A date may come twice, and the reason
    // that is a number becomes "".
    json items = json::array({{{"date", "2026-08-25"}, {"why", longWhy}},
                              {{"date", "2026-08-26"}, {"why", "no exchanges"}},
                              {{"date", "2026-08-27"}, {"why", "gone"}},
                              {{"date", "2026-09-01"}, {"why", "not archived"}},
                              {{"date", "2026-08-25"}, {"why", 7}},
                              {{"why", "no date"}},
                              {{"date", "2026-08-28"}, {"why", "seventh"}}});
    answerWith("Here you go:\n```json\n" + items.dump() + "\n```");
    // The chatCount of 2 comes from the day's own answer, where the chat without exchanges is
    // counted too; the index said 1.
    const json reply = search();
    EXPECT_EQ(reply, (json{{"ok", true}, {"message", "2 day(s) related"},
                           {"details", {{"state", "ready"},
                                        {"hits", {{{"date", "2026-08-25"}, {"why", std::string(79, 'w') + "é"},
                                                   {"chatCount", 2}},
                                                  {{"date", "2026-08-25"}, {"why", ""}, {"chatCount", 2}}}},
                                        {"used", 1},
                                        {"cap", 25}}}}));
    EXPECT_EQ(requestsTo("/api/archive/2026-08-28").size(), 0u);
}

// The tool's reason is cut to 80 characters only after its credentials are masked: the pairing
// token or a credential straddling the cut leaves no piece of itself in the hit.
TEST_F(SemanticSearch, AReasonIsMaskedBeforeItsCut) {
    for (const StraddlingCredential& credential : straddlingCredentials(kMeetingToken)) {
        // The credential starts one space after these letters, so the cut at 80 meets it at
        // several depths: after 50 letters it begins at position 51, after 68 at position 69.
        for (const std::size_t before : {50, 60, 64, 68}) {
            scriptIndex({"2026-08-25"});
            writeTopics({{"2026-08-25", "a"}});
            scriptDay("2026-08-25", {semanticUserChat("x")});
            answerWith(json::array({{{"date", "2026-08-25"},
                                     {"why", std::string(before, 'w') + " " + credential.credential + " after"}}})
                           .dump());
            const json reply = search();
            const json& why = reply["details"]["hits"][0]["why"];
            // Checked with ASSERT because the next lines read the reason as text, which would
            // throw if the hit were missing.
            ASSERT_TRUE(why.is_string()) << credential.name << " " << before << ": " << reply.dump();
            EXPECT_EQ(why.get<std::string>().find(credential.piece), std::string::npos)
                << credential.name << " after " << before << ": " << why;
            // The words before the credential must survive, so dropping the whole reason would not
            // pass.
            EXPECT_TRUE(why.get<std::string>().starts_with(std::string(before, 'w') + " ")) << why;
        }
    }
}

// Linux refuses a single argument of 128 KiB or more; the prompt goes on standard input instead.
TEST_F(SemanticSearch, PromptsPastOneArgumentsLimitReachTheToolWhole) {
    const std::vector<std::string> dates{"2026-08-28", "2026-08-29", "2026-08-30"};
    scriptIndex(dates);
    // One byte below 128 KiB, exactly 128 KiB, and 1 MiB, so both sides of the limit are tried.
    for (const std::size_t size : {std::size_t{131071}, std::size_t{131072}, std::size_t{1024 * 1024}}) {
        // The third day starts with an empty summary so that the prompt's fixed part can be
        // measured. Filling it with size minus overhead single-byte letters then gives a prompt of
        // exactly the wanted size, which the ASSERT below confirms.
        std::vector<SemanticDay> days{{dates[0], "stroller"}, {dates[1], "crib · mattress"}, {dates[2], ""}};
        const std::size_t overhead = semanticPrompt("baby gear", days).size();
        days[2].summary = std::string(size - overhead, 'q');
        writeTopics({{dates[0], days[0].summary}, {dates[1], days[1].summary}, {dates[2], days[2].summary}});
        const std::string prompt = semanticPrompt("baby gear", days);
        ASSERT_EQ(prompt.size(), size);
        // The blanks around the query must be trimmed, or the prompt the tool receives would
        // differ from the one built here.
        EXPECT_EQ(search({"--enabled", "--q", " baby gear\n"})["details"]["state"], "ready") << size;
        EXPECT_EQ(readFile(promptFile), prompt) << size;
    }
    // The logged arguments are the same for the three sizes and contain no part of the prompt.
    const std::string run = "claude -p --model claude-haiku-4-5-20251001\n";
    EXPECT_EQ(readFile(runLog), run + run + run);
    EXPECT_EQ(ledger(), todayLedger(3, 0));
}

// Both runs read the ledger while the other's tool is still answering; each must be counted.
TEST_F(SemanticSearch, TwoRunsAtOnceAreBothCounted) {
    scriptIndex({"2026-08-30"});
    writeTopics({{"2026-08-30", "stroller"}});
    environment["KIV_STANDIN_CLAUDE_SLEEP"] = "1";
    // launch::async starts each search on its own thread at once; the default policy could put it
    // off until get and run the two one after the other.
    auto first = std::async(std::launch::async, [&] { return search(); });
    auto second = std::async(std::launch::async, [&] { return search(); });
    // Which run finishes first is not fixed, so the counts are compared as a set. Had one
    // overwritten the other's count, both would report 1 and the set would hold a single value.
    const std::set<json> used{first.get()["details"]["used"], second.get()["details"]["used"]};
    EXPECT_EQ(used, (std::set<json>{1, 2}));
    EXPECT_EQ(ledger(), todayLedger(2, 0));
}

}  // namespace
