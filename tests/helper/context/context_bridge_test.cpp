// The shared context paths: the read, change and set-up paths against scripted answers (each
// status row of their failure tables), the error class and the sentences built from it.

#include <optional>
#include <set>

#include "context/context_bridge.h"
#include "context/setup_request.h"
#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

// One scripted answer of the route and what the path makes of it: the returned object, or the
// sentence it throws.
struct BridgeCase {
    // Also the label of a failed row, so rows sharing a status have to be told apart by the
    // sentences in the failure.
    int status;
    std::optional<json> body;  // sent as JSON
    std::optional<std::string> text;  // sent as raw text
    // Left empty for a row that must throw; the loops then skip the comparison of the returned
    // object.
    std::optional<json> returned;
    // Empty for a row that must return, since helperErrorOf is expected to give an empty text when
    // nothing was thrown.
    std::string thrown;
};

// Copies just the parts a row has set, so a row with neither body nor text scripts a bare status.
json bridgeRule(const BridgeCase& row) {
    json rule{{"status", row.status}};
    if (row.body) rule["json"] = *row.body;
    if (row.text) rule["body"] = *row.text;
    return rule;
}

// The 6.44.5 here must match the version passed to learningNotFoundMessage below, and the one the
// learning read path names for a 404 without a class.
const std::string kBridgeUpdate644 =
    "Update the managed server to 6.44.5 or newer to see recent learning and knowledge.";

}  // namespace

// The class may be the error itself or the code inside it. An empty text or a number gives no
// class instead of an empty one, so callers need to handle just one kind of "unknown".
TEST(ContextBridgeSentences, ErrorClassComesFromTheTextOrTheCodeAndNeverEmpty) {
    const std::pair<json, std::optional<std::string>> cases[] = {
        {{{"error", {{"code", "task_file_locked"}}}}, "task_file_locked"},
        {{{"error", "not_owner"}}, "not_owner"},
        {{{"ok", false}}, std::nullopt},
        {{{"error", ""}}, std::nullopt},
        {{{"error", {{"code", ""}}}}, std::nullopt},
        {{{"error", 7}}, std::nullopt},
    };
    for (const auto& [reply, errorClass] : cases) EXPECT_EQ(bridgeErrorClass(&reply), errorClass) << reply;
    // The function takes a pointer, and null stands for a reply that could not be had as JSON; it
    // has no class either.
    EXPECT_EQ(bridgeErrorClass(nullptr), std::nullopt);
}

// The fallback "NC" comes back for a missing or empty class and for pipeline_missing, while
// graph_unavailable gets the sentence that asks for another try.
TEST(ContextBridgeSentences, UnavailableAndNotFoundSentencesFollowTheClass) {
    EXPECT_EQ(contextUnavailableMessage("pipeline_missing", "NC"), "NC");
    EXPECT_EQ(contextUnavailableMessage(std::nullopt, "NC"), "NC");
    EXPECT_EQ(contextUnavailableMessage("", "NC"), "NC");
    EXPECT_EQ(contextUnavailableMessage("graph_unavailable", "NC"),
              "Recent learning and Knowledge are temporarily unavailable (graph_unavailable). Try again.");
    // Four classes have a sentence of their own and suggestion_not_found is named in a general
    // one. For "busy" or no class at all, the 404 is taken to mean a server too old for the route.
    const std::pair<std::optional<std::string>, std::string> notFound[] = {
        {"entity_not_found", "No entity by that name in the knowledge graph."},
        {"learning_event_not_found", "That learning event is no longer there."},
        {"index_missing", "No knowledge index on this Mac yet. Build it from the Sync card."},
        {"record_not_found", "That record is no longer there."},
        {"suggestion_not_found", "Not found (suggestion_not_found)."},
        {"busy", kBridgeUpdate644},
        {std::nullopt, kBridgeUpdate644},
    };
    for (const auto& [errorClass, sentence] : notFound) {
        EXPECT_EQ(learningNotFoundMessage(errorClass, "6.44.5"), sentence) << errorClass.value_or("none");
    }
}

TEST_F(ContextBridgeTest, ReadPathTurnsEveryAnswerIntoTheObjectOrOneSentence) {
    const std::string notSetUp = contextNotConfiguredMessage;
    // A bare array is wrapped as {"items": [...]}, but only if its elements are objects: [1, 2]
    // counts as unreadable, like text that is not JSON. On this path a 503 means "not set up" even
    // when the class is graph_unavailable.
    const BridgeCase plain[] = {
        {200, json{{"items", json::array()}}, {}, json{{"items", json::array()}}, ""},
        {200, json::array(), {}, json{{"items", json::array()}}, ""},
        {200, json::array({{{"id", 1}}}), {}, json{{"items", json::array({{{"id", 1}}})}}, ""},
        // A server that answered is running: what failed is told with its status.
        {200, json::array({1, 2}), {}, {}, "The server's answer could not be read (HTTP 200)."},
        {200, {}, "not json", {}, "The server's answer could not be read (HTTP 200)."},
        {404, {}, {}, {}, "The server could not load this (HTTP 404)."},
        {503, json{{"error", "graph_unavailable"}}, {}, {}, notSetUp},
        {401, {}, {}, {}, "Unauthorized"},
        {403, {}, {}, {}, "Unauthorized"},
        {409, {}, {}, {}, "The server could not load this (HTTP 409)."},
        {500, {}, {}, {}, "The server could not load this (HTTP 500)."},
    };
    for (const auto& row : plain) {
        answer("/api/memory", bridgeRule(row));
        json got;
        // A throw leaves got at null, so the sentence is compared first and the object just for
        // rows that name one.
        const std::string thrown = helperErrorOf([&] { got = contextBrowseResponse(helper(), "/api/memory"); });
        EXPECT_EQ(thrown, row.thrown) << row.status;
        if (row.returned) {
            EXPECT_EQ(got, *row.returned) << row.status;
        }
    }
    // The learning route looks at the class where the plain read does not: 503 with
    // graph_unavailable is a passing fault, and a 404 is explained by its class. Both shapes of
    // error are covered, plain text and an object with a code.
    const BridgeCase learning[] = {
        {503, json{{"error", "bridge_missing"}}, {}, {}, learningNotConfiguredMessage},
        {503, json{{"error", {{"code", "graph_unavailable"}}}}, {}, {},
         "Recent learning and Knowledge are temporarily unavailable (graph_unavailable). Try again."},
        {503, {}, {}, {}, learningNotConfiguredMessage},
        {404, json{{"error", "entity_not_found"}}, {}, {}, "No entity by that name in the knowledge graph."},
        {404, json{{"error", {{"code", "suggestion_not_found"}}}}, {}, {}, "Not found (suggestion_not_found)."},
        {404, {}, {}, {}, kBridgeUpdate644},
        {423, {}, {}, {}, "The server could not load this (HTTP 423)."},
    };
    for (const auto& row : learning) {
        answer("/api/context/learning/status", bridgeRule(row));
        EXPECT_EQ(helperErrorOf([&] { learningRoute(helper(), "/api/context/learning/status"); }), row.thrown)
            << row.status;
    }
    const json sent = requestsTo("/api/memory");
    // Stops the test here if nothing was sent, because reading sent[0] of an empty constant array
    // is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0]["method"], "GET");
    EXPECT_EQ(sent[0]["headers"]["x-kiv-token"], kContextBridgeToken);
}

// A 404 on this path means the route itself is absent, so the row with learning_event_not_found
// expects the same update sentence as the row without a body.
TEST_F(ContextBridgeTest, ChangePathReadsNoBodyOfA404AndAcceptsOnlyItsStatuses) {
    const std::string route = "/api/context/graph/index";
    const std::string missing = "Update the managed server to 6.44.5 or newer for this (" + route + " is not there).";
    // With the default arguments 202 is accepted and 200 is not, even with "ok": true in its body.
    // An accepted answer without a body becomes an empty object. A refusal without a class says
    // "refused" in its place, and the message "boom" of a 500 is not passed on.
    const BridgeCase rows[] = {
        {404, {}, {}, {}, missing},
        {404, json{{"error", "learning_event_not_found"}}, {}, {}, missing},
        {409, json{{"error", "already_running"}}, {}, {}, "The server refused this (already_running)."},
        {423, {}, {}, {}, "The server refused this (refused)."},
        {503, json{{"error", "pipeline_missing"}}, {}, {}, learningNotConfiguredMessage},
        {200, json{{"ok", true}}, {}, {}, "The server did not accept this (HTTP 200)."},
        {202, {}, {}, json::object(), ""},
        {202, json{{"queued", 3}}, {}, json{{"queued", 3}}, ""},
        {401, {}, {}, {}, "Unauthorized"},
        {500, json{{"message", "boom"}}, {}, {}, "The server did not accept this (HTTP 500)."},
    };
    for (const auto& row : rows) {
        answer(route, bridgeRule(row));
        json got;
        EXPECT_EQ(helperErrorOf([&] { got = contextMutateResponse(helper(), route); }), row.thrown) << row.status;
        if (row.returned) {
            EXPECT_EQ(got, *row.returned) << row.status;
        }
    }
    answer(route, {{"status", 200}, {"json", {{"ok", true}}}});
    // The last argument replaces the accepted statuses, so the 200 that was refused in the table
    // now returns its object.
    const json put = contextMutateResponse(helper(), route, "PUT", R"({"a":1})", 20, learningNeeds, {200});
    EXPECT_EQ(put, (json{{"ok", true}}));
    const json sent = requestsTo(route);
    // The rows above have already sent requests to this route, so the PUT is the last one
    // recorded.
    EXPECT_EQ(sent.back()["method"], "PUT");
    EXPECT_EQ(sent.back()["body"], R"({"a":1})");
}

// Unlike the change path, this one accepts 200 by default and passes on the server's message for a
// 400, a 409 or a 404 that has a class. Two answers keep the helper's own sentence despite a
// message: not_owner and the 503.
TEST_F(ContextBridgeTest, SetupPathShowsTheServersSentenceExceptWhereItMustNot) {
    const std::string route = "/api/context/graph/setup";
    const std::string owner = setupOwnerMessage;
    // A 404 has to carry a class to be read as a missing record. With a message alone, as in
    // "gone", it still means that the route is absent and the update sentence is shown. A 423 is
    // reported by its status here, where the change path calls it a refusal.
    const BridgeCase rows[] = {
        {409, json{{"error", "not_owner"}, {"message", "Not you"}}, {}, {}, owner},
        {409, json{{"message", "Busy indexing"}}, {}, {}, "Busy indexing"},
        {409, {}, {}, {}, "The server refused this (refused)."},
        {400, json{{"error", "budget_exhausted"}}, {}, {}, "The server did not accept this (budget_exhausted)."},
        {400, {}, {}, {}, "The server did not accept this (invalid)."},
        {404, {}, {}, {}, "Update the managed server to 6.44.9 or newer for this (" + route + " is not there)."},
        {404, json{{"message", "gone"}}, {}, {},
         "Update the managed server to 6.44.9 or newer for this (" + route + " is not there)."},
        {404, json{{"error", "record_not_found"}}, {}, {}, "Not found (record_not_found)."},
        {404, json{{"error", "record_not_found"}, {"message", "No such record"}}, {}, {}, "No such record"},
        // An empty sentence from the server is no sentence: the user still learns what happened.
        {409, json{{"error", "locked"}, {"message", ""}}, {}, {}, "The server refused this (locked)."},
        {400, json{{"message", ""}}, {}, {}, "The server did not accept this (invalid)."},
        {423, {}, {}, {}, "The server did not accept this (HTTP 423)."},
        {503, json{{"error", "pipeline_missing"}, {"message", "x"}}, {}, {}, learningNotConfiguredMessage},
        {403, {}, {}, {}, "Unauthorized"},
        {200, {}, {}, json::object(), ""},
        {200, json{{"state", "ready"}}, {}, json{{"state", "ready"}}, ""},
    };
    for (const auto& row : rows) {
        answer(route, bridgeRule(row));
        json got;
        EXPECT_EQ(helperErrorOf([&] { got = setupRequest(helper(), route, "GET"); }), row.thrown) << row.status;
        if (row.returned) {
            EXPECT_EQ(got, *row.returned) << row.status;
        }
    }
    answer("/api/context/graph/setup/sample", {{"status", 200}, {"json", json::object()}});
    // Passing {202} narrows what is accepted, so the 200 that the rows above return as a success
    // is now an error.
    EXPECT_EQ(
        helperErrorOf([&] { setupRequest(helper(), "/api/context/graph/setup/sample", "POST", "{}", 100, {202}); }),
        "The server did not accept this (HTTP 200).");
}

TEST_F(ContextBridgeTest, AStoppedServerOrAMissingTokenSendsNothingToTheRoute) {
    // A health probe answered with 503 is enough to count as stopped, and all three paths must
    // give up at that point.
    server.script(json::array({{{"path", "/api/health"}, {"status", 503}}}));
    EXPECT_EQ(helperErrorOf([&] { contextBrowseResponse(helper(), "/api/memory"); }), "Server stopped");
    EXPECT_EQ(helperErrorOf([&] { contextMutateResponse(helper(), "/api/memory"); }), "Server stopped");
    EXPECT_EQ(helperErrorOf([&] { setupRequest(helper(), "/api/memory"); }), "Server stopped");
    // Health answers again before the token is taken away, so the errors below come from the
    // missing token and not from a stopped server.
    server.script(json::array({{{"path", "/api/health"}, {"json", {{"status", "ok"}}}}}));
    std::filesystem::remove(helper().paths().envURL());
    EXPECT_EQ(helperErrorOf([&] { learningRoute(helper(), "/api/memory"); }), "Unauthorized");
    EXPECT_EQ(helperErrorOf([&] { setupRequest(helper(), "/api/memory"); }), "Unauthorized");
    // Covers the calls of both halves. Health probes are left out of routeRequests, so they do not
    // count against it.
    EXPECT_TRUE(routeRequests().empty()) << routeRequests();
}
