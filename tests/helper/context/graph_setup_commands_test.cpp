// The knowledge setup commands run as the real helper against the fake server: word options
// matched exactly, the bodies sent, the messages read from the reply, and the setup path's failures.

#include "context_bridge_fixture.h"

namespace {

using nlohmann::json;

// Drives the knowledge setup commands end to end: a test scripts the fake server with `answer`,
// starts the helper with `run`, then compares the reply's message and the body the server logged.
// A scripted answer stays in force for later runs on its route until another `answer` replaces it,
// so several runs can share one. Bad options go through `expectSetupRefused`, which also proves
// that nothing reached the server. `lastSetupBody` looks only at the newest request of a route, so
// it belongs directly after a run that sent one.
class GraphSetupCommands : public ContextBridgeTest {
protected:
    // Compares the request count before and after instead of expecting zero, because earlier runs
    // in the same test have usually sent requests already. `args[0]`, the command name, labels a
    // failure, so `args` must not be empty.
    void expectSetupRefused(const Arguments& args, const std::string& sentence) {
        const auto before = routeRequests().size();
        EXPECT_EQ(run(args)["message"], sentence) << args[0];
        EXPECT_EQ(routeRequests().size(), before) << args[0];
    }

    // The log holds the body as a string, so it is parsed a second time here; key order and
    // spacing then don't matter in comparisons. The route must have been asked at least once,
    // since `back()` needs a non-empty array.
    json lastSetupBody(const std::string& route) const {
        return json::parse(requestsTo(route).back()["body"].get<std::string>());
    }
};

constexpr const char* kSourcesRoute = "/api/context/graph/setup/sources";
constexpr const char* kEmbeddingSetupRoute = "/api/context/graph/setup/embedding";
constexpr const char* kScheduleRoute = "/api/context/graph/setup/schedule";

}  // namespace

TEST_F(GraphSetupCommands, TheSetupStateSaysWhetherIndexingCanStart) {
    // Only the boolean true counts as ready. The string "yes" gives the "steps left" message, yet
    // `details` still carries the server's reply unchanged, wrong type included.
    for (const auto& [serverReply, message] :
         {std::pair{json{{"ready", true}}, "Knowledge is ready to index"},
          std::pair{json{{"ready", "yes"}}, "Knowledge setup has steps left"}}) {
        answer("/api/context/graph/setup", {{"json", serverReply}});
        const json reply = run({"context-graph-setup"});
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], serverReply);
    }
    EXPECT_EQ(requestsTo("/api/context/graph/setup").back()["method"], "GET");
}

TEST_F(GraphSetupCommands, SourceFoldersCountWhatTheServerKeeps) {
    const json two = json::array({{{"path", "/a"}}, {{"path", "/b"}}});
    // Adding and removing count the `sources` list in the reply, not anything the helper
    // remembers: two entries give "2 in all", and a reply without the list reads as 0 just like an
    // empty one. Enabling and disabling report no count.
    const std::tuple<std::string, json, std::string> cases[] = {
        {"add", json{{"sources", two}}, "Source folder added (2 in all)"},
        {"remove", json::object(), "Source folder removed (0 left)"},
        {"remove", json{{"sources", json::array()}}, "Source folder removed (0 left)"},
        {"enable", json{{"sources", two}}, "Source folder enabled"},
        {"disable", json::object(), "Source folder disabled"},
    };
    for (const auto& [action, serverReply, message] : cases) {
        answer(kSourcesRoute, {{"json", serverReply}});
        // The path is sent without its outer blanks but otherwise as typed: `~` is not expanded
        // and the non-ASCII letter survives the trip through the arguments and the JSON body.
        const json reply = run({"context-graph-setup-sources", "--action", action, "--path", " ~/Docs/é "});
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(lastSetupBody(kSourcesRoute), (json{{"action", action}, {"path", "~/Docs/é"}}));
    }
    // 1000 characters is the longest path accepted; the 1001 below is the first one refused. The
    // reply scripted by the last row still answers here, so only the body is checked.
    run({"context-graph-setup-sources", "--action", "add", "--path", std::string(1000, 'p')});
    EXPECT_EQ(lastSetupBody(kSourcesRoute)["path"], std::string(1000, 'p'));
    const std::string actionSentence = "--action must be add, remove, enable or disable";
    // Unlike the path, the action is neither trimmed nor folded to lower case, so " add" and "Add"
    // fail. An empty action gets the same sentence as a missing one.
    for (const std::string& action : {std::string("Add"), std::string(" add"), std::string("")}) {
        expectSetupRefused({"context-graph-setup-sources", "--action", action, "--path", "/a"}, actionSentence);
    }
    expectSetupRefused({"context-graph-setup-sources", "--path", "/a"}, actionSentence);
    const std::string pathSentence = "--path must be 1 to 1000 characters";
    // The length is taken after trimming: three blanks leave 0 characters and fall below the
    // minimum of 1.
    for (const std::string& path : {std::string("   "), std::string(1001, 'p')}) {
        expectSetupRefused({"context-graph-setup-sources", "--action", "add", "--path", path}, pathSentence);
    }
    expectSetupRefused({"context-graph-setup-sources", "--action", "add"}, pathSentence);
}

TEST_F(GraphSetupCommands, OwnershipPostsAnEmptyObject) {
    answer("/api/context/graph/setup/owner", {{"json", {{"owner", "this"}}}});
    EXPECT_EQ(run({"context-graph-setup-owner"})["message"], "This Mac is now the ingestion owner");
    // Compared as text and not parsed, so an empty body or a `null` would fail here.
    EXPECT_EQ(requestsTo("/api/context/graph/setup/owner").back()["body"], "{}");
}

TEST_F(GraphSetupCommands, EmbeddingChoicesSendOnlyWhatWasGiven) {
    // Rows hold the options, the server's reply, the expected body and the message. The name shown
    // is the reply's `embedding.label` when there is one ("ONNX"), else the provider word that was
    // given ("onnx"). `--fetch` takes no value and becomes true, `--local-only` is sent as a
    // boolean, and an empty `--model` is left out of the body. Without a provider the message is
    // the server's recommendation, or "Preference saved" if it made none.
    const std::tuple<Arguments, json, json, std::string> cases[] = {
        {{"--provider", "ollama", "--fetch"}, json::object(), json{{"provider", "ollama"}, {"fetch", true}},
         "Embeddings set to ollama"},
        {{"--provider", "onnx", "--model", " m1 "},
         json{{"fetch", {{"started", true}}}, {"embedding", {{"label", "ONNX"}}}},
         json{{"provider", "onnx"}, {"model", "m1"}}, "Embeddings set to ONNX; fetching the model"},
        {{"--provider", "onnx", "--local-only", "false"}, json{{"fetch", {{"already_running", true}}}},
         json{{"provider", "onnx"}, {"local_only", false}}, "Embeddings set to onnx; a fetch is already running"},
        {{"--local-only", "true", "--model", ""}, json::object(), json{{"local_only", true}}, "Preference saved"},
        {{"--local-only", "true"}, json{{"embedding", {{"recommended", {{"label", "Small"}}}}}},
         json{{"local_only", true}}, "Recommended: Small"},
    };
    for (const auto& [options, serverReply, body, message] : cases) {
        answer(kEmbeddingSetupRoute, {{"json", serverReply}});
        Arguments args{"context-graph-setup-embedding"};
        // The options go behind the command name, which has to stay the first argument.
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args)["message"], message);
        EXPECT_EQ(lastSetupBody(kEmbeddingSetupRoute), body) << message;
    }
    expectSetupRefused({"context-graph-setup-embedding", "--provider", "openai"},
                       "--provider must be openai-large, openai-small, ollama or onnx");
    expectSetupRefused({"context-graph-setup-embedding", "--local-only", "yes"}, "--local-only must be true or false");
    // A model alone chooses nothing: it needs a provider or `--local-only` beside it.
    expectSetupRefused({"context-graph-setup-embedding", "--model", "m"},
                       "--provider and/or --local-only true|false is required");
    expectSetupRefused({"context-graph-setup-embedding", "--provider", "onnx", "--model", std::string(121, 'm')},
                       "--model must be at most 120 characters");
}

TEST_F(GraphSetupCommands, AnOlderServerWithoutTheDownSelectIsNamed) {
    answer(kEmbeddingSetupRoute, {{"status", 404}});
    // Both sentences share this ending; the version before it depends on the options.
    // `--local-only` without a provider needs 6.44.12, while naming a provider needs only 6.44.11.
    const std::string missing = " or newer for this (/api/context/graph/setup/embedding is not there).";
    EXPECT_EQ(run({"context-graph-setup-embedding", "--local-only", "true"})["message"],
              "Update the managed server to 6.44.12" + missing);
    EXPECT_EQ(run({"context-graph-setup-embedding", "--provider", "onnx"})["message"],
              "Update the managed server to 6.44.11" + missing);
    // The same 400 is read in two ways. If no provider was sent, a complaint about the provider
    // means that the server does not know the down-select, so the update is named. If one was
    // sent, the complaint is about the user's own choice and the server's sentence is passed on.
    answer(kEmbeddingSetupRoute,
           {{"status", 400}, {"json", {{"error", "invalid"}, {"message", "provider must be one of onnx, ollama"}}}});
    EXPECT_EQ(run({"context-graph-setup-embedding", "--local-only", "false"})["message"],
              "Update the managed server to 6.44.12 or newer for the down-select (this one wants a provider).");
    EXPECT_EQ(run({"context-graph-setup-embedding", "--provider", "onnx"})["message"],
              "provider must be one of onnx, ollama");
}

TEST_F(GraphSetupCommands, ExtractionTiersAreExactWords) {
    answer("/api/context/graph/setup/extraction", {{"json", {{"extraction", {{"label", "Sonnet 4"}}}}}});
    EXPECT_EQ(run({"context-graph-setup-extraction", "--tier", "sonnet"})["message"], "Extraction set to Sonnet 4");
    // Without a label in the reply the message falls back to the tier word that was sent.
    answer("/api/context/graph/setup/extraction", {{"json", json::object()}});
    EXPECT_EQ(run({"context-graph-setup-extraction", "--tier", "opus"})["message"], "Extraction set to opus");
    EXPECT_EQ(lastSetupBody("/api/context/graph/setup/extraction"), (json{{"tier", "opus"}}));
    for (const std::string& tier : {std::string("Opus"), std::string("")}) {
        expectSetupRefused({"context-graph-setup-extraction", "--tier", tier}, "--tier must be haiku, sonnet or opus");
    }
}

TEST_F(GraphSetupCommands, TheScheduleFollowsTheServersInstalledFlag) {
    // The interval is held between 900 and 86400 seconds, and 3600 is sent when none is given.
    // Minutes are rounded down: 3599 / 60 gives 59. On or off comes from the reply's `installed`
    // flag and not from the request, so `--enabled false` still reads as "on" while the server
    // says installed, and `--enabled true` reads as "off" when the flag is missing.
    const std::tuple<Arguments, json, json, std::string> cases[] = {
        {{"--enabled", "true", "--interval-s", "60"}, json{{"installed", true}},
         json{{"enabled", true}, {"interval_s", 900}}, "Scheduled batches on, every 15 minutes"},
        {{"--enabled", "true", "--interval-s", "100000"}, json{{"installed", true}},
         json{{"enabled", true}, {"interval_s", 86400}}, "Scheduled batches on, every 1440 minutes"},
        {{"--enabled", "true", "--interval-s", "3599"}, json{{"installed", true}},
         json{{"enabled", true}, {"interval_s", 3599}}, "Scheduled batches on, every 59 minutes"},
        {{"--enabled", "false"}, json{{"installed", true}}, json{{"enabled", false}, {"interval_s", 3600}},
         "Scheduled batches on, every 60 minutes"},
        {{"--enabled", "true"}, json::object(), json{{"enabled", true}, {"interval_s", 3600}}, "Scheduled batches off"},
    };
    for (const auto& [options, serverReply, body, message] : cases) {
        answer(kScheduleRoute, {{"json", serverReply}});
        Arguments args{"context-graph-schedule"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args)["message"], message);
        EXPECT_EQ(lastSetupBody(kScheduleRoute), body) << message;
    }
    expectSetupRefused({"context-graph-schedule", "--enabled", "True"}, "--enabled must be true or false");
    expectSetupRefused({"context-graph-schedule"}, "--enabled must be true or false");
}

TEST_F(GraphSetupCommands, SetupRefusalsUseTheServersSentenceOrTheirClass) {
    // The `not_owner` code wins over the server's own message "x". Otherwise a non-empty message
    // is shown as it is, and without one the sentence follows the status, with the error code in
    // brackets or a general word such as "refused" or "invalid". A 404 that carries an error code
    // means a missing record, not a missing route. A 202 is not taken as success here, although it
    // is a 2xx status.
    const std::pair<json, std::string> cases[] = {
        {json{{"status", 409}, {"json", {{"error", "not_owner"}, {"message", "x"}}}},
         "Only the ingestion owner Mac can do this. Make this Mac the owner first, or open Kiv Control on the owner."},
        {json{{"status", 409}, {"json", {{"message", ""}}}}, "The server refused this (refused)."},
        {json{{"status", 400}, {"json", {{"error", "bad_path"}, {"message", "No such folder."}}}}, "No such folder."},
        {json{{"status", 400}}, "The server did not accept this (invalid)."},
        {json{{"status", 404}, {"json", {{"error", "source_not_found"}}}}, "Not found (source_not_found)."},
        {json{{"status", 202}}, "The server did not accept this (HTTP 202)."},
    };
    for (const auto& [scripted, message] : cases) {
        answer(kSourcesRoute, scripted);
        EXPECT_EQ(run({"context-graph-setup-sources", "--action", "add", "--path", "/a"})["message"], message);
    }
}
