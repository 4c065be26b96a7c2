// The memory and thread browsers run as the real helper against the fake server: limits, the rows
// and counts of a list, a record's file path, ids put into the route, and the searches.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

// Gives these tests a suite name of their own while keeping the whole set-up of the fixture;
// GoogleTest does not allow one suite name to be used with two fixture classes.
class ContextBrowseCommands : public ContextBridgeTest {};

}  // namespace

TEST_F(ContextBrowseCommands, ListLimitsAreClampedAndTheOverviewIsANicety) {
    answer("/api/memory", {{"json", {{"items", json::array({{{"id", "m1"}}, {{"id", "m2"}}})}}}});
    // The overview fails for the whole loop, yet the list must still succeed: the total falls back
    // to the 2 rows shown, byType is empty and root is null.
    answer("/api/memory/overview", {{"status", 500}});
    // A number out of range is moved to the nearest bound, 0 to 1 and 500 to 50. Text that is no
    // number gives the default of 30, the same as leaving the option out.
    const std::pair<Arguments, std::string> limits[] = {{{"--limit", "0"}, "limit=1"},
                                                        {{"--limit", "500"}, "limit=50"},
                                                        {{"--limit", "abc"}, "limit=30"},
                                                        {{}, "limit=30"}};
    for (const auto& [options, query] : limits) {
        Arguments args{"context-memories"};
        args.insert(args.end(), options.begin(), options.end());
        const json reply = run(args);
        EXPECT_EQ(reply["message"], "2 shown");
        EXPECT_EQ(reply["details"], (json{{"state", "ready"},
                                          {"memories", json::array({{{"id", "m1"}}, {{"id", "m2"}}})},
                                          {"shown", 2},
                                          {"total", 2},
                                          {"byType", json::object()},
                                          {"root", nullptr}}));
        // The loop asks the same route on each pass, so the last recorded request belongs to the
        // current options.
        EXPECT_EQ(requestsTo("/api/memory").back()["path"], "/api/memory?" + query);
    }
    answer("/api/memory/overview", {{"json", {{"total", 40}, {"by_type", {{"fact", 3}}}}}});
    // Rows under "memories" are not read as the list, which is taken from "items". The command
    // therefore reports an empty state, while the total of 40 and the types still come from the
    // overview.
    answer("/api/memory", {{"json", {{"memories", json::array({{{"id", "m1"}}})}}}});
    const json onlyUnderMemories = run({"context-memories"});
    EXPECT_EQ(onlyUnderMemories["message"], "No memories yet");
    EXPECT_EQ(onlyUnderMemories["details"]["state"], "empty");
    EXPECT_EQ(onlyUnderMemories["details"]["total"], 40);
    EXPECT_EQ(onlyUnderMemories["details"]["byType"], (json{{"fact", 3}}));
}

TEST_F(ContextBrowseCommands, ThreadsFallBackToItemsAndCountZeroWhenNotTold) {
    answer("/api/threads", {{"json", {{"items", json::array({{{"id", "t1"}}})}, {"resolved_count", 4}}}});
    // An empty --id counts as none, so the list is fetched and not a single thread. The active
    // count is absent from the answer and becomes 0; the resolved count is passed on as 4.
    const json reply = run({"context-threads", "--id", ""});
    EXPECT_EQ(reply["message"], "1 shown");
    EXPECT_EQ(reply["details"]["threads"], json::array({{{"id", "t1"}}}));
    EXPECT_EQ(reply["details"]["activeCount"], 0);
    EXPECT_EQ(reply["details"]["resolvedCount"], 4);
    // The list follows the plain read path, where a 503 means "not set up" whatever its class.
    answer("/api/threads", {{"status", 503}, {"json", {{"error", "graph_unavailable"}}}});
    EXPECT_EQ(run({"context-threads"})["message"], "Memory and Threads are not set up yet. Use Create Folders.");
    // For the list, a 404 is an ordinary load failure; the sentence about a thread that is gone
    // belongs to requests with an id.
    answer("/api/threads", {{"status", 404}});
    EXPECT_EQ(run({"context-threads"})["message"], "The server could not load this (HTTP 404).");
}

TEST_F(ContextBrowseCommands, ARecordTheServerNoLongerHasIsSaidToBeGone) {
    const struct {
        Arguments args;
        const char* route;
        json answer;
        const char* message;
    } cases[] = {
        {{"context-threads", "--id", "t1"}, "/api/threads/t1", {{"status", 404}}, "That thread is no longer on the server."},
        {{"context-memories", "--id", "m1"}, "/api/memory/m1", {{"status", 404}, {"json", {{"error", "not_found"}}}},
         "That memory is no longer on the server."},
        {{"context-threads", "--id", "t1"}, "/api/threads/t1", {{"status", 500}}, "The server could not load this (HTTP 500)."},
    };
    for (const auto& testCase : cases) {
        answer(testCase.route, testCase.answer);
        const json reply = run(testCase.args);
        EXPECT_EQ(reply["ok"], false) << testCase.route;
        EXPECT_EQ(reply["message"], testCase.message) << testCase.route;
    }
}

TEST_F(ContextBrowseCommands, ADetailCarriesThePathOfItsPlainFile) {
    // The folder separators and the space in this path all appear as underscores in the id
    // file_memory_2024_Note_one.md, so the id alone does not tell which is which.
    const auto note = helper().paths().configDir() / "memory" / "2024" / "Note one.md";
    std::filesystem::create_directories(note.parent_path());
    writeFile(note, "# Note one\n");
    answer("/api/memory/file_memory_2024_Note_one.md", {{"json", {{"id", "x"}, {"filePath", "/server/said"}}}});
    const json found = run({"context-memories", "--id", "file_memory_2024_Note_one.md"});
    EXPECT_EQ(found["message"], "Memory detail");
    // The local path replaces the filePath the server sent, so "/server/said" must not get
    // through.
    EXPECT_EQ(found["details"], (json{{"id", "x"}, {"filePath", note.string()}}));
    answer("/api/memory/mem_1", {{"json", {{"id", "mem_1"}}}});
    // An id that leads to no plain file still has the filePath key, set to null.
    EXPECT_EQ(run({"context-memories", "--id", "mem_1"})["details"]["filePath"], nullptr);
    answer("/api/threads/t%2F1", {{"json", json::array()}});
    const json thread = run({"context-threads", "--id", "t/1"});
    // A detail that arrives as an array is wrapped under "items" and gets its filePath in the
    // wrapper.
    EXPECT_EQ(thread["details"], (json{{"items", json::array()}, {"filePath", nullptr}}));
}

TEST_F(ContextBrowseCommands, IDsArriveEscapedAndDotSegmentsAreRefusedBeforeAnyRequest) {
    // The id is escaped byte by byte: é is C3 A9 in UTF-8, and the slash becomes %2F so that it
    // stays inside one path segment.
    answer("/api/memory/%C3%A9%2Fx", {{"json", {{"id", "é/x"}}}});
    EXPECT_EQ(run({"context-memories", "--id", "é/x"})["ok"], true);
    EXPECT_EQ(requestsTo("/api/memory/%C3%A9%2Fx").size(), 1u);
    // Escaping cannot help here, since dots are left as they are in a URL and a segment of ".."
    // may be resolved away, turning the request into one for another route.
    const std::string sentence = "The value of --id cannot be \".\" or \"..\".";
    for (const char* command : {"context-memories", "context-threads"}) {
        for (const char* id : {".", ".."}) {
            const json reply = run({command, "--id", id});
            EXPECT_EQ(reply["message"], sentence) << command << " " << id;
        }
    }
    // The one request is the é/x lookup above; the four refused ids added none.
    EXPECT_EQ(routeRequests().size(), 1u) << routeRequests();
}

TEST_F(ContextBrowseCommands, SearchesRefuseShortQueriesAndProjectTheirHits) {
    // Blanks and the line break are trimmed before counting, which leaves one character. A missing
    // query gives the same sentence.
    EXPECT_EQ(run({"context-memories-search", "--query", "  a \n"})["message"],
              "--query must be at least 2 characters");
    EXPECT_EQ(run({"context-threads-search"})["message"], "--query must be at least 2 characters");
    // Has to stand before the first search that is sent, because the recorded requests add up over
    // the test.
    EXPECT_TRUE(routeRequests().empty());
    // The hit without an id is dropped, and the counts follow what is kept: count and keywordCount
    // are 1, not 2. Fields the server leaves out get defaults, 0 for semanticCount and an empty
    // semanticReason.
    answer("/api/memory/search",
           {{"json", {{"hits", json::array({{{"id", "m1"}, {"title", "Dana"}}, {{"title", "no id"}}})},
                      {"semanticAvailable", true}}}});
    const json reply = run({"context-memories-search", "--query", " Dä ", "--limit", "99"});
    EXPECT_EQ(reply["message"], "Lookup ready");
    EXPECT_EQ(reply["details"]["count"], 1);
    EXPECT_EQ(reply["details"]["hits"].size(), 1u);
    EXPECT_EQ(reply["details"]["hits"][0]["id"], "m1");
    EXPECT_EQ(reply["details"]["keywordCount"], 1);
    EXPECT_EQ(reply["details"]["semanticCount"], 0);
    EXPECT_EQ(reply["details"]["semanticAvailable"], true);
    EXPECT_EQ(reply["details"]["semanticReason"], "");
    // The query is trimmed before it is escaped, and the limit of 99 is cut to 50.
    EXPECT_EQ(requestsTo("/api/memory/search").back()["path"], "/api/memory/search?q=D%C3%A4&limit=50");
    answer("/api/threads/search", {{"status", 404}});
    EXPECT_EQ(run({"context-threads-search", "--query", "ab"})["message"],
              "Update the server to search threads from this panel.");
    // A 404 that brings a message shows that message; without one, as in the thread search above,
    // the user is told to update the server.
    answer("/api/memory/search", {{"status", 404}, {"json", {{"message", "Search is rebuilding"}}}});
    EXPECT_EQ(run({"context-memories-search", "--query", "ab"})["message"], "Search is rebuilding");
    answer("/api/threads/search", {{"json", {{"hits", json::array()}, {"keywordCount", 5}}}});
    const json none = run({"context-threads-search", "--query", "ab"});
    EXPECT_EQ(none["message"], "No matching threads");
    // A keywordCount the server does send is passed on unchanged, even when it sends no hits.
    EXPECT_EQ(none["details"]["keywordCount"], 5);
}
