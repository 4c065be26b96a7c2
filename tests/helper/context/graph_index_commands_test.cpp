// The knowledge indexing commands and the question run as the real helper against the fake server:
// the limits sent, the message chosen from the server's flags, and the rewritten owner refusal.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

class GraphIndexCommands : public ContextBridgeTest {
protected:
    // Scripts the reply before running, since the command fetches it while it runs, and returns
    // just the message, which is all these tests compare.
    std::string indexMessage(const Arguments& args, const std::string& route, const json& scripted) {
        answer(route, scripted);
        return run(args)["message"];
    }

    // The fake server records the body as text, so it is parsed a second time here. That makes the
    // comparison one of values, in which a limit sent as the string "10" would not equal the
    // number 10.
    json lastIndexBody(const std::string& route) const {
        return json::parse(requestsTo(route).back()["body"].get<std::string>());
    }
};

constexpr const char* kGraphIngestRoute = "/api/context/graph/ingest";
constexpr const char* kGraphSampleRoute = "/api/context/graph/setup/sample";
constexpr const char* kGraphProgressRoute = "/api/context/graph/ingest/progress";
constexpr const char* kGraphAskRoute = "/api/context/graph/ask";

}  // namespace

// The status decides first: an empty 202 is enough to report a start, while a 200 is turned down
// although it is a success in HTTP. The already_running flag only changes the wording of an
// accepted build.
TEST_F(GraphIndexCommands, AnIndexBuildIsAcceptedOnlyAs202) {
    const std::string route = "/api/context/graph/index";
    EXPECT_EQ(indexMessage({"context-graph-index-build"}, route, {{"status", 202}}), "Index build started");
    EXPECT_EQ(indexMessage({"context-graph-index-build"}, route,
                           {{"status", 202}, {"json", {{"already_running", true}}}}),
              "An index build is already running");
    EXPECT_EQ(indexMessage({"context-graph-index-build"}, route, {{"status", 200}}),
              "The server did not accept this (HTTP 200).");
    EXPECT_EQ(indexMessage({"context-graph-index-build"}, route, {{"status", 404}}),
              "Update the managed server to 6.44.5 or newer for this (/api/context/graph/index is not there).");
}

TEST_F(GraphIndexCommands, IngestLimitsAreClampedAndTheBatchIsNamed) {
    // Limits are clamped to 1 through 50, so 80 is sent as 50, and a value that is not a number
    // becomes the default of 10.
    const std::pair<std::string, std::int64_t> limits[] = {{"0", 1}, {"80", 50}, {"x", 10}};
    for (const auto& [limit, sent] : limits) {
        indexMessage({"context-graph-ingest", "--limit", limit}, kGraphIngestRoute, {{"status", 202}});
        EXPECT_EQ(lastIndexBody(kGraphIngestRoute), (json{{"limit", sent}})) << limit;
    }
    // Several flags can be set at once, and the order of checks decides: already running wins over
    // nothing pending, which wins over a used-up budget. The batch is named only when the reply
    // gives a limit, as in 10 of 37, and a missing pending count reads as 0. Flags must be real
    // booleans, so the string "true" starts nothing.
    const std::pair<json, std::string> replies[] = {
        {json{{"started", true}, {"pending", 37}, {"limit", 10}}, "Indexing the next 10 of 37 queued"},
        {json{{"started", true}, {"pending", 7}}, "Indexing all 7 queued"},
        {json{{"started", true}}, "Indexing all 0 queued"},
        {json{{"started", false}, {"already_running", true}, {"nothing_pending", true}}, "Indexing is already running"},
        {json{{"nothing_pending", true}, {"budget_exhausted", true}}, "Nothing is queued"},
        {json{{"budget_exhausted", true}}, "Today's LightRAG budget is used up"},
        {json{{"started", "true"}}, "Nothing started"},
    };
    for (const auto& [serverReply, message] : replies) {
        EXPECT_EQ(indexMessage({"context-graph-ingest"}, kGraphIngestRoute, {{"status", 202}, {"json", serverReply}}),
                  message);
    }
    // This error code is replaced by a sentence that tells the user what to do, instead of being
    // shown in parentheses like other codes.
    EXPECT_EQ(indexMessage({"context-graph-ingest"}, kGraphIngestRoute,
                           {{"status", 409}, {"json", {{"error", "not_owner"}}}}),
              "Only the ingestion owner Mac can index the queue. Open Kiv Control there, or make this Mac the owner "
              "with lightrag_indexer.py --set-owner.");
    // Without a body there is no code to show, so the word "refused" takes its place in the
    // parentheses.
    EXPECT_EQ(indexMessage({"context-graph-ingest"}, kGraphIngestRoute, {{"status", 423}}),
              "The server refused this (refused).");
}

TEST_F(GraphIndexCommands, ASampleCountsTheDocumentsItQueued) {
    // A sample has a much lower ceiling than a normal ingest: 5 is cut to 3.
    indexMessage({"context-graph-ingest-sample", "--limit", "5"}, kGraphSampleRoute, {{"status", 202}});
    EXPECT_EQ(lastIndexBody(kGraphSampleRoute), (json{{"limit", 3}}));
    const json one = json::array({{{"path", "/a"}}});
    const json two = json::array({{{"path", "/a"}}, {{"path", "/b"}}});
    // The queued value is a list and its length is the count, so a missing list counts as 0. Only
    // a count of 1 takes the singular. When a run is already going, the count is mentioned only if
    // the reply has a queued list.
    const std::pair<json, std::string> replies[] = {
        {json{{"started", true}, {"queued", one}}, "Indexing 1 sample document"},
        {json{{"started", true}}, "Indexing 0 sample documents"},
        {json{{"already_running", true}, {"queued", two}}, "2 queued; indexing is already running"},
        {json{{"already_running", true}}, "Indexing is already running"},
        {json{{"nothing_pending", true}}, "No new documents to index in the chosen folders"},
        {json{{"budget_exhausted", true}}, "Today's LightRAG budget is used up"},
        {json::object(), "Nothing started"},
    };
    for (const auto& [serverReply, message] : replies) {
        EXPECT_EQ(indexMessage({"context-graph-ingest-sample"}, kGraphSampleRoute,
                               {{"status", 202}, {"json", serverReply}}),
                  message);
    }
    // The same status and code as for the ingest command give a different sentence here, so the
    // rewriting depends on the command and not on the error alone.
    EXPECT_EQ(indexMessage({"context-graph-ingest-sample"}, kGraphSampleRoute,
                           {{"status", 409}, {"json", {{"error", "not_owner"}}}}),
              "Only the ingestion owner Mac can do this. Make this Mac the owner first, or open Kiv Control on the "
              "owner.");
}

TEST_F(GraphIndexCommands, ProgressTellsARunningFromARecordedRun) {
    // A run from another session is reported without its count, even when the reply has one. The
    // total is added only if present. A finished run without a done count reads as 0 indexed, and
    // an empty reply means that no run is recorded.
    const std::pair<json, std::string> replies[] = {
        {json{{"running", true}, {"external", true}, {"done", 3}}, "Indexing now from another session"},
        {json{{"running", true}, {"done", 3}}, "Indexing 3"},
        {json{{"running", true}, {"done", 3}, {"total", 40}}, "Indexing 3 of 40"},
        {json{{"running", false}, {"total", 12}}, "Last run here: 0 indexed"},
        {json::object(), "No run recorded here"},
    };
    for (const auto& [serverReply, message] : replies) {
        EXPECT_EQ(indexMessage({"context-graph-ingest-progress"}, kGraphProgressRoute, {{"json", serverReply}}),
                  message);
    }
    // The version named here is later than the one for the index build, so the minimum belongs to
    // each command and cannot be shared as one constant.
    EXPECT_EQ(indexMessage({"context-graph-ingest-progress"}, kGraphProgressRoute, {{"status", 404}}),
              "Update the managed server to 6.44.10 or newer to see recent learning and knowledge.");
}

TEST_F(GraphIndexCommands, AQuestionIsTrimmedBoundedAndTimed) {
    // Only a numeric time is formatted, in whole seconds, so 12.4 gives 12 and 0.4 gives 0. A
    // missing time, or one sent as a string, is replaced by the word "done".
    const std::pair<json, std::string> replies[] = {
        {json{{"answer", "x"}, {"elapsed_s", 12.4}}, "Answered in 12 s"},
        {json{{"elapsed_s", 0.4}}, "Answered in 0 s"},
        {json{{"elapsed_s", "3"}}, "Answered in done"},
        {json::object(), "Answered in done"},
    };
    for (const auto& [serverReply, message] : replies) {
        EXPECT_EQ(indexMessage({"context-graph-ask", "--q", " Who is é/x? "}, kGraphAskRoute, {{"json", serverReply}}),
                  message);
    }
    // The question travels in a JSON body, so the slash and the accent arrive as typed, without
    // the percent escapes of the lookup queries. Only the outer spaces are gone.
    EXPECT_EQ(lastIndexBody(kGraphAskRoute), (json{{"q", "Who is é/x?"}}));
    // Taken once ahead of all four refusals, so the final comparison shows that none of them
    // reached the server.
    const auto before = routeRequests().size();
    // The first question has four characters as typed but only two after trimming, below the
    // minimum of 3. The second is one above the maximum.
    for (const std::string& question : {std::string(" ab "), std::string(401, 'q')}) {
        EXPECT_EQ(run({"context-graph-ask", "--q", question})["message"], "--q must be 3 to 400 characters");
    }
    EXPECT_EQ(run({"context-graph-ask"})["message"], "--q must be 3 to 400 characters");
    EXPECT_EQ(run({"context-graph-ask", "--q"})["message"], "--q must be 3 to 400 characters");
    EXPECT_EQ(routeRequests().size(), before);
}
