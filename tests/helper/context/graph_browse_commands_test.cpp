// The knowledge graph lookups run as the real helper against the fake server: options trimmed,
// clamped or refused before any request, values escaped into the query, and the reply's message.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

constexpr const char* kGraphPipelineMissing =
    "Recent learning and Knowledge need the Kiv pipeline bridge. Plain-file memories keep working.";

class GraphBrowseCommands : public ContextBridgeTest {
protected:
    // Counts the requests before and after the run, so a command that gives the right sentence but
    // still contacts the server fails. The size test guards args[2], because some refused commands
    // are passed without an option value.
    void expectGraphLookupRefused(const Arguments& args, const std::string& sentence) {
        const auto before = routeRequests().size();
        EXPECT_EQ(run(args)["message"], sentence) << args[0] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_EQ(routeRequests().size(), before) << args[0];
    }

    // The route must already have received a request, since back() on an empty list is undefined.
    // The recorded path includes the query string, although the lookup is by the bare route.
    std::string lastGraphPath(const std::string& route) const { return requestsTo(route).back()["path"]; }
};

// Also builds the escaped form of a long query, where each character becomes a group such as
// "%C3%A9".
std::string graphRepeated(const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// Each "é" takes two bytes, so 160 of them make 320 bytes. A limit that counted bytes would refuse
// a query that has to pass.
std::string accented(std::size_t count) { return graphRepeated("é", count); }

}  // namespace

TEST_F(GraphBrowseCommands, StatusPassesTheServersReplyOn) {
    answer("/api/context/graph/status", {{"json", {{"entities", 12}}}});
    const json reply = run({"context-graph-status"});
    EXPECT_EQ(reply["message"], "Knowledge graph status");
    EXPECT_EQ(reply["details"], (json{{"entities", 12}}));
}

TEST_F(GraphBrowseCommands, SearchSendsTheTrimmedEscapedQueryWithClampedPaging) {
    answer("/api/context/graph/search", {{"json", {{"items", json::array()}}}});
    // Limits are clamped to 1 through 30 and offsets to 0 through 100000, so 99 becomes 30 and -5
    // becomes 0. A limit that is not a plain number, even " 5" with its leading space, falls back
    // to 30. An empty type is left out of the query, not sent as an empty value.
    const std::pair<Arguments, std::string> cases[] = {
        {{"--query", " ab "}, "q=ab&limit=30&offset=0"},
        {{"--query", "é/x", "--type", "person"}, "q=%C3%A9%2Fx&limit=30&offset=0&type=person"},
        {{"--query", "ab", "--type", "a/é"}, "q=ab&limit=30&offset=0&type=a%2F%C3%A9"},
        {{"--query", "ab", "--type", ""}, "q=ab&limit=30&offset=0"},
        {{"--query", "ab", "--limit", "0", "--offset", "-5"}, "q=ab&limit=1&offset=0"},
        {{"--query", "ab", "--limit", "99", "--offset", "100001"}, "q=ab&limit=30&offset=100000"},
        {{"--query", "ab", "--limit", "abc"}, "q=ab&limit=30&offset=0"},
        {{"--query", "ab", "--limit", " 5"}, "q=ab&limit=30&offset=0"},
        {{"--query", accented(160)}, "q=" + graphRepeated("%C3%A9", 160) + "&limit=30&offset=0"},
    };
    for (const auto& [options, query] : cases) {
        // The command name has to come first, so the options of each case are appended after it.
        Arguments args{"context-graph-search"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args)["ok"], true) << query;
        EXPECT_EQ(lastGraphPath("/api/context/graph/search"), "/api/context/graph/search?" + query);
    }
    const std::string sentence = "--query must be 2 to 160 characters";
    // The length is measured after trimming: " a " has three characters but only one that counts.
    // The accented text is one character over the limit of 160.
    for (const std::string& query : {std::string("a"), std::string(" a "), accented(161)}) {
        expectGraphLookupRefused({"context-graph-search", "--query", query}, sentence);
    }
    expectGraphLookupRefused({"context-graph-search"}, sentence);
    // An option without a value gives the same sentence as an option that is not there.
    expectGraphLookupRefused({"context-graph-search", "--query"}, sentence);
}

TEST_F(GraphBrowseCommands, SearchRepliesCarryEveryKeyWhateverTheServerSent) {
    const json found = json::array({{{"name", "Ana"}}, {{"name", "Bo"}}});
    // The details are rebuilt with a fixed set of keys, and whatever the server left out becomes
    // null. The count is the length of the item list, here 2, and is separate from the server's
    // total of 9. A single item that is not an object empties the whole list, and a bare array is
    // accepted as the items themselves.
    const std::tuple<json, std::string, json> cases[] = {
        {json{{"items", found}, {"total", 9}, {"index_state", "ready"}, {"matcher", "fuzzy"}, {"window", 2}},
         "Lookup ready",
         json{{"state", "ready"}, {"items", found}, {"count", 2}, {"total", 9}, {"indexState", "ready"},
              {"matcher", "fuzzy"}, {"window", 2}, {"offset", 0}, {"limit", 30}}},
        {json::object(), "No matching entities",
         json{{"state", "empty"}, {"items", json::array()}, {"count", 0}, {"total", nullptr}, {"indexState", nullptr},
              {"matcher", nullptr}, {"window", nullptr}, {"offset", 0}, {"limit", 30}}},
        {json{{"items", json::array({{{"name", "Ana"}}, 3})}}, "No matching entities",
         json{{"state", "empty"}, {"items", json::array()}, {"count", 0}, {"total", nullptr}, {"indexState", nullptr},
              {"matcher", nullptr}, {"window", nullptr}, {"offset", 0}, {"limit", 30}}},
        {found, "Lookup ready",
         json{{"state", "ready"}, {"items", found}, {"count", 2}, {"total", nullptr}, {"indexState", nullptr},
              {"matcher", nullptr}, {"window", nullptr}, {"offset", 0}, {"limit", 30}}},
    };
    for (const auto& [serverReply, message, details] : cases) {
        // The scripted reply has to be in place before the run, because the helper asks for it
        // during the command.
        answer("/api/context/graph/search", {{"json", serverReply}});
        const json reply = run({"context-graph-search", "--query", "ana"});
        EXPECT_EQ(reply["message"], message) << serverReply;
        EXPECT_EQ(reply["details"], details) << serverReply;
    }
}

TEST_F(GraphBrowseCommands, EntityIdsFollowTheIdentifierRuleAndTravelEscaped) {
    answer("/api/context/graph/entity", {{"json", {{"name", "x"}}}});
    // The limit of 40 comes out as 30 and the offset passes unchanged. The spaces around the name
    // are trimmed before it is escaped, so they do not show up in the query.
    const json reply = run({"context-graph-entity", "--id", " Café/Lab ", "--limit", "40", "--offset", "7"});
    EXPECT_EQ(reply["message"], "Entity");
    EXPECT_EQ(reply["details"], (json{{"name", "x"}}));
    // The offset stands before the limit here, the reverse of the search query. The whole path is
    // compared as text, so the order matters.
    EXPECT_EQ(lastGraphPath("/api/context/graph/entity"),
              "/api/context/graph/entity?id=Caf%C3%A9%2FLab&offset=7&limit=30");
    // A name of exactly 200 characters still goes out. The count of two includes the lookup above,
    // so a refusal here would leave it at one.
    run({"context-graph-entity", "--id", accented(200)});
    EXPECT_EQ(requestsTo("/api/context/graph/entity").size(), 2u);
    const std::string sentence = "--id must be an entity name of at most 200 characters";
    // The tab stands inside the name, where trimming does not reach it. The two spaces trim to
    // nothing and are refused as an empty name.
    for (const std::string& id : {accented(201), std::string("a\tb"), std::string("a\x7F"), std::string("  ")}) {
        expectGraphLookupRefused({"context-graph-entity", "--id", id}, sentence);
    }
    expectGraphLookupRefused({"context-graph-entity"}, sentence);
    // A 404 has two meanings. With the error "entity_not_found" the route exists and the name is
    // unknown, while a 404 without a body is taken as a server too old to have the route.
    answer("/api/context/graph/entity", {{"status", 404}, {"json", {{"error", "entity_not_found"}}}});
    EXPECT_EQ(run({"context-graph-entity", "--id", "Nobody"})["message"],
              "No entity by that name in the knowledge graph.");
    answer("/api/context/graph/entity", {{"status", 404}});
    EXPECT_EQ(run({"context-graph-entity", "--id", "Nobody"})["message"],
              "Update the managed server to 6.44.5 or newer to see recent learning and knowledge.");
}

TEST_F(GraphBrowseCommands, PassagesTakeExactlyOneOfTheTwoForms) {
    answer("/api/context/graph/passages", {{"json", {{"items", json::array({{{"text", "p"}}})}}}});
    // The limit of 9 is cut to 5, which is also the value sent when no limit is given, as in the
    // next run.
    EXPECT_EQ(run({"context-graph-passages", "--entity", " Ana ", "--limit", "9"})["message"], "Passages ready");
    EXPECT_EQ(lastGraphPath("/api/context/graph/passages"), "/api/context/graph/passages?entity=Ana&limit=5");
    // An entity of blanks counts as not given, so it does not clash with the relation pair.
    run({"context-graph-passages", "--relation-a", "é", "--relation-b", "a/b", "--entity", " "});
    EXPECT_EQ(lastGraphPath("/api/context/graph/passages"),
              "/api/context/graph/passages?relationA=%C3%A9&relationB=a%2Fb&limit=5");
    const std::string sentence = "Pass --entity, or --relation-a with --relation-b (each at most 200 characters)";
    // These are the ways to miss both forms: nothing at all, both at once, half a pair, a pair
    // with a blank half, and names that break the identifier rule. All of them share one sentence.
    const Arguments refused[] = {
        {"context-graph-passages"},
        {"context-graph-passages", "--entity", "Ana", "--relation-a", "Bo"},
        {"context-graph-passages", "--relation-a", "Bo"},
        {"context-graph-passages", "--relation-a", "Bo", "--relation-b", " "},
        {"context-graph-passages", "--entity", "a\tb"},
        {"context-graph-passages", "--relation-a", "Bo", "--relation-b", accented(201)},
    };
    for (const auto& args : refused) expectGraphLookupRefused(args, sentence);
    // Missing items, an empty list and items that are not a list give the same message. The
    // details stay exactly as the server sent them, unlike the search, which rebuilds its details.
    for (const json& serverReply : {json::object(), json{{"items", json::array()}}, json{{"items", "p"}}}) {
        answer("/api/context/graph/passages", {{"json", serverReply}});
        const json reply = run({"context-graph-passages", "--entity", "Ana"});
        EXPECT_EQ(reply["message"], "No passages") << serverReply;
        EXPECT_EQ(reply["details"], serverReply);
    }
}

TEST_F(GraphBrowseCommands, PipelineFailuresNameTheirCause) {
    // The error may be a plain string or an object with a code, and both shapes are read. A 503
    // without a body means the same as "bridge_missing", while another code such as "busy" is
    // shown as a temporary failure. The 404 carries its own error here, so it is about the index
    // and not about the server's version.
    const std::pair<json, std::string> cases[] = {
        {json{{"status", 503}}, kGraphPipelineMissing},
        {json{{"status", 503}, {"json", {{"error", "bridge_missing"}}}}, kGraphPipelineMissing},
        {json{{"status", 503}, {"json", {{"error", {{"code", "busy"}}}}}},
         "Recent learning and Knowledge are temporarily unavailable (busy). Try again."},
        {json{{"status", 404}, {"json", {{"error", "index_missing"}}}},
         "No knowledge index on this Mac yet. Build it from the Sync card."},
        {json{{"status", 401}}, "Unauthorized"},
        {json{{"status", 500}}, "The server could not load this (HTTP 500)."},
    };
    for (const auto& [scripted, message] : cases) {
        answer("/api/context/graph/status", scripted);
        EXPECT_EQ(run({"context-graph-status"})["message"], message) << scripted;
    }
}
