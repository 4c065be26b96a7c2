// The knowledge graph merge commands run as the real helper against the fake server: a merge sends
// nothing until its names pass and it is confirmed, the rule is kept only as an object, and the
// preview, merge, status and duplicates messages come from the reply.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

class GraphMergeCommands : public ContextBridgeTest {
protected:
    // Checks three things at once: the sentence, details that are an empty object, and a request
    // count that has not moved. The count matters most for a merge, where a refusal that still
    // sent its request would have started the work.
    void expectMergeRefused(const Arguments& args, const std::string& sentence) {
        const auto before = routeRequests().size();
        const json reply = run(args);
        EXPECT_EQ(reply["message"], sentence) << args.size();
        EXPECT_EQ(reply["details"], json::object());
        EXPECT_EQ(routeRequests().size(), before) << args.size();
    }

    // Needs at least one earlier request on the route, because back() is called on the recorded
    // list. The body is stored as text and parsed here, so key order does not affect the
    // comparison.
    json lastMergeBody(const std::string& route) const {
        return json::parse(requestsTo(route).back()["body"].get<std::string>());
    }
};

constexpr const char* kGraphMergeRoute = "/api/context/graph/merge";
constexpr const char* kGraphPreviewRoute = "/api/context/graph/merge/preview";
constexpr const char* kMergeNamesSentence = "--source and --target must be entity ids of at most 200 characters";

}  // namespace

TEST_F(GraphMergeCommands, AMergeSendsNothingUntilItsNamesPassAndItIsConfirmed) {
    // The server is set to accept a merge, so if a refused command did send one, it would succeed
    // and show up both in the message and in the count.
    answer(kGraphMergeRoute, {{"status", 202}});
    expectMergeRefused({"context-graph-merge", "--source", "a", "--target", "b"},
                       "--confirm is required: review the preview first");
    // The target has no value here because an option follows it. The flag is not swallowed as a
    // name, which would otherwise merge into an entity called "--confirm".
    expectMergeRefused({"context-graph-merge", "--source", "a", "--target", "--confirm"}, kMergeNamesSentence);
    expectMergeRefused({"context-graph-merge", "--source", std::string(201, 's'), "--target", "b", "--confirm"},
                       kMergeNamesSentence);
    expectMergeRefused({"context-graph-merge", "--source", "a\tb", "--target", "b", "--confirm"},
                       kMergeNamesSentence);
    // The preview follows the same name rules but needs no confirmation, so a missing target gives
    // the sentence about names.
    expectMergeRefused({"context-graph-merge-preview", "--source", "a"}, kMergeNamesSentence);
    expectMergeRefused({"context-graph-merge-preview", "--source", "a", "--target", "b\x7F"}, kMergeNamesSentence);
}

TEST_F(GraphMergeCommands, AConfirmedMergeSendsTrimmedNamesAndAnObjectRuleOnly) {
    // A rule that is not JSON, or is JSON but not an object, is dropped without an error and the
    // merge still goes out. An empty object is kept and sent, so "{}" is not the same as giving no
    // rule.
    const std::pair<std::optional<std::string>, json> rules[] = {
        {std::nullopt, json{{"source", "Ana B"}, {"target", "Ána"}, {"confirm", true}}},
        {"not json", json{{"source", "Ana B"}, {"target", "Ána"}, {"confirm", true}}},
        {"[1,2]", json{{"source", "Ana B"}, {"target", "Ána"}, {"confirm", true}}},
        {"{}", json{{"source", "Ana B"}, {"target", "Ána"}, {"confirm", true}, {"rule", json::object()}}},
        {R"({"keep":"target"})",
         json{{"source", "Ana B"}, {"target", "Ána"}, {"confirm", true}, {"rule", {{"keep", "target"}}}}},
    };
    answer(kGraphMergeRoute, {{"status", 202}});
    for (const auto& [rule, body] : rules) {
        // The flag stands before the names on purpose: it takes no value, so it must not use up
        // the option that follows it.
        Arguments args{"context-graph-merge", "--confirm", "--source", "  Ana B ", "--target", "\tÁna\n"};
        if (rule) args.insert(args.end(), {"--rule", *rule});
        // The message repeats the trimmed names. It has no estimate because this scripted reply
        // has no body.
        EXPECT_EQ(run(args)["message"], "Merging Ana B into Ána");
        EXPECT_EQ(lastMergeBody(kGraphMergeRoute), body) << rule.value_or("no rule");
    }
}

TEST_F(GraphMergeCommands, TheMergeMessageRoundsTheEstimateDownToMinutes) {
    // Whole minutes only, with the rest dropped: 45 seconds give 0, 90 give 1 and 150 give 2. An
    // estimate sent as a string is ignored and the message ends after the names, though the
    // details still carry it unchanged.
    const std::pair<json, std::string> replies[] = {
        {json{{"estimated_seconds", 45}}, "Merging a into b, about 0 minute"},
        {json{{"estimated_seconds", 90}}, "Merging a into b, about 1 minute"},
        {json{{"estimated_seconds", 150}}, "Merging a into b, about 2 minutes"},
        {json{{"estimated_seconds", "90"}}, "Merging a into b"},
        {json::object(), "Merging a into b"},
    };
    for (const auto& [serverReply, message] : replies) {
        answer(kGraphMergeRoute, {{"status", 202}, {"json", serverReply}});
        const json reply = run({"context-graph-merge", "--source", "a", "--target", "b", "--confirm"});
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], serverReply);
    }
    // Only a 202 counts as an accepted merge, so a 200 is reported as not accepted.
    answer(kGraphMergeRoute, {{"status", 200}});
    EXPECT_EQ(run({"context-graph-merge", "--source", "a", "--target", "b", "--confirm"})["message"],
              "The server did not accept this (HTTP 200).");
    // The server's own code is shown in parentheses, since this one has no sentence of its own.
    answer(kGraphMergeRoute, {{"status", 409}, {"json", {{"error", "merge_running"}}}});
    EXPECT_EQ(run({"context-graph-merge", "--source", "a", "--target", "b", "--confirm"})["message"],
              "The server refused this (merge_running).");
}

TEST_F(GraphMergeCommands, ABlockedPreviewIsAnAnswerNotAFailure) {
    // A block is a normal result, so ok stays true and the reason becomes the message. Without a
    // reason the message is "Refused". The flag must be a real boolean: the string "yes" counts as
    // not blocked.
    const std::pair<json, std::string> replies[] = {
        {json{{"blocked", true}, {"block_reason", "Both are people with different emails."}},
         "Both are people with different emails."},
        {json{{"blocked", true}}, "Refused"},
        {json{{"blocked", "yes"}}, "Preview ready"},
        {json{{"moves", 4}}, "Preview ready"},
    };
    for (const auto& [serverReply, message] : replies) {
        answer(kGraphPreviewRoute, {{"json", serverReply}});
        const json reply = run({"context-graph-merge-preview", "--source", "é/a", "--target", "b"});
        EXPECT_EQ(reply["ok"], true);
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], serverReply);
    }
    // The preview sends just the two names, with neither a confirm flag nor a rule. The slash and
    // accent are not escaped, because they travel in a JSON body.
    EXPECT_EQ(lastMergeBody(kGraphPreviewRoute), (json{{"source", "é/a"}, {"target", "b"}}));
    answer(kGraphPreviewRoute, {{"status", 404}});
    EXPECT_EQ(run({"context-graph-merge-preview", "--source", "a", "--target", "b"})["message"],
              "Update the managed server to 6.44.14 or newer for this (" + std::string(kGraphPreviewRoute) +
                  " is not there).");
}

TEST_F(GraphMergeCommands, TheStatusReadsOnlyTheReceiptsState) {
    // The receipt must be an object and its state a string. A number as the state, or a plain
    // string as the receipt, is read as no merge at all, while the details still pass the reply on
    // as it came.
    const std::pair<json, std::string> replies[] = {
        {json{{"receipt", {{"state", "done"}, {"moved", 3}}}}, "Merge done"},
        {json{{"receipt", {{"state", 3}}}}, "No merge recorded here"},
        {json{{"receipt", "done"}}, "No merge recorded here"},
        {json::object(), "No merge recorded here"},
    };
    for (const auto& [serverReply, message] : replies) {
        answer(kGraphMergeRoute, {{"json", serverReply}});
        const json reply = run({"context-graph-merge-status"});
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], serverReply);
    }
    // The status uses the same route as the merge itself, so only the method tells them apart. A
    // wrong method here could start a merge where a look was meant.
    EXPECT_EQ(requestsTo(kGraphMergeRoute).back()["method"], "GET");
    // The same 404 gives another sentence than for the preview: reading commands speak of seeing
    // knowledge, while the preview names the missing route.
    answer(kGraphMergeRoute, {{"status", 404}});
    EXPECT_EQ(run({"context-graph-merge-status"})["message"],
              "Update the managed server to 6.44.14 or newer to see recent learning and knowledge.");
}

TEST_F(GraphMergeCommands, DuplicatesAreCountedByGroupWithAClampedLimit) {
    // Limits are clamped to 1 through 100, so 500 becomes 100, and text that is not a number gives
    // the default of 25.
    const std::pair<std::string, std::string> limits[] = {{"0", "limit=1"}, {"500", "limit=100"}, {"x", "limit=25"}};
    answer("/api/context/graph/duplicates", {{"json", json::object()}});
    for (const auto& [limit, query] : limits) {
        run({"context-graph-duplicates", "--limit", limit});
        EXPECT_EQ(requestsTo("/api/context/graph/duplicates").back()["path"], "/api/context/graph/duplicates?" + query);
    }
    const json group = {{"names", json::array({"Ana", "Ána"})}};
    // The message counts groups and not the names inside them, so one group of two names is "1
    // possible duplicate group". One entry that is not an object voids the whole list, which is
    // why a valid group next to "x" gives no duplicates instead of one.
    const std::pair<json, std::string> replies[] = {
        {json{{"groups", json::array({group})}}, "1 possible duplicate group"},
        {json{{"groups", json::array({group, group, group})}}, "3 possible duplicate groups"},
        {json{{"groups", json::array()}}, "No possible duplicates"},
        {json{{"groups", json::array({group, "x"})}}, "No possible duplicates"},
    };
    for (const auto& [serverReply, message] : replies) {
        answer("/api/context/graph/duplicates", {{"json", serverReply}});
        EXPECT_EQ(run({"context-graph-duplicates"})["message"], message);
    }
}
