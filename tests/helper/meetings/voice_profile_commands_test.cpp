// "voice-profiles", "voice-directory", "voice-merge" and "voice-ext-audio" as the real helper
// against the fake server: type-tested copies of the answers, the directory's fallback to the
// profiles on an older server, the merge's preview, refusal and application by status, and a merge
// never sent when a flag stands where a profile belongs.

#include "meeting_server_fixture.h"

namespace {

using nlohmann::json;

// Adds nothing to the fixture; the separate type gives these tests their own suite name.
class VoiceProfileCommands : public MeetingServerTest {};

TEST_F(VoiceProfileCommands, ProfilesCopyOnlyValuesOfTheExpectedType) {
    const json profile{{"name", "Ana"}, {"samples", 4}};
    answerOnce("/api/voice/profiles", {{"json", {{"owner", "Kim"}, {"count", 1}, {"profiles", {profile}}}}});
    EXPECT_EQ(run({"voice-profiles"}),
              (json{{"ok", true},
                    {"message", "Voice profiles ready"},
                    {"details", {{"owner", "Kim"}, {"count", 1}, {"profiles", {profile}}}}}));
    // A value of the wrong type becomes the empty value of the expected type: the number 3 gives
    // "", and 1.5 gives 0 and is not rounded. One element that is not an object empties the whole
    // profile list, unlike a list of strings, where just the odd element is dropped.
    answerOnce("/api/voice/profiles", {{"json", {{"owner", 3}, {"count", 1.5}, {"profiles", {profile, "x"}}}}});
    EXPECT_EQ(run({"voice-profiles"})["details"], (json{{"owner", ""}, {"count", 0}, {"profiles", json::array()}}));
    answerOnce("/api/voice/profiles", {{"status", 500}, {"json", {{"error", "store locked"}}}});
    EXPECT_EQ(run({"voice-profiles"})["message"], "store locked");
}

// Covers three outcomes of one command: a normal answer, a missing route, which is still a
// success, and real failures.
TEST_F(VoiceProfileCommands, DirectoryRefreshesOnAskAndFallsBackToTheProfilesOnAnOlderServer) {
    answerOnce("/api/voice/directory",
               {{"json", {{"schemaVersion", 2.5}, {"truncated", "true"}, {"generatedAt", "2026-08-27T10:00:00Z"},
                          {"profileCount", 3}, {"profiles", {{{"name", "Ana"}}}}}}});
    const json ready = run({"voice-directory", "--refresh", "yes"});
    // The refresh parameter is sent on request; the plain call further down has just the limit.
    // The recorded path keeps its query, while requestsTo is asked without it.
    EXPECT_EQ(requestsTo("/api/voice/directory").back()["path"], "/api/voice/directory?limit=100&refresh=1");
    EXPECT_EQ(ready["message"], "Voice directory ready");
    // All fields are present whatever the server sent: 2.5 is no whole number and gives 0, the
    // string "true" is no boolean and gives false, and missing counts give 0.
    EXPECT_EQ(ready["details"], (json{{"state", "ready"}, {"schemaVersion", 0}, {"generatedAt", "2026-08-27T10:00:00Z"},
                                      {"owner", ""}, {"profileCount", 3}, {"totalEmbeddings", 0}, {"meetingsScanned", 0},
                                      {"sidecarsSkipped", 0}, {"truncated", false}, {"unresolvedMeetings", 0},
                                      {"unresolvedSegments", 0}, {"profiles", {{{"name", "Ana"}}}}}));

    // A missing route is a bare 404, as an older server answers.
    answerOnce("/api/voice/directory", {{"status", 404}, {"body", ""}});
    // The fallback asks the older route and renames its "count" to "profileCount". The missing
    // profile list becomes an empty array, and the state "route_absent" tells the caller that this
    // is not a full directory.
    answerOnce("/api/voice/profiles", {{"json", {{"owner", "Kim"}, {"count", 2}, {"totalEmbeddings", 9}}}});
    const json absent = run({"voice-directory"});
    EXPECT_EQ(requestsTo("/api/voice/directory").back()["path"], "/api/voice/directory?limit=100");
    EXPECT_EQ(absent["message"], "Voice history needs a server update");
    EXPECT_EQ(absent["details"], (json{{"state", "route_absent"}, {"owner", "Kim"}, {"profileCount", 2},
                                       {"totalEmbeddings", 9}, {"profiles", json::array()}}));

    // "error" is the text this command shows; a body with just "message" falls back to the
    // sentence with the status. A successful status with an array for a body is no usable answer
    // and reads as "Server stopped".
    const std::pair<json, std::string> failures[] = {
        {{{"status", 500}, {"json", {{"message", "m"}, {"error", "e"}}}}, "e"},
        {{{"status", 500}, {"json", {{"message", "m"}}}}, "Request failed (500)"},
        {{{"json", json::array()}}, "Server stopped"},
        {{{"status", 401}}, "Unauthorized"},
    };
    for (const auto& [answer, message] : failures) {
        answerOnce("/api/voice/directory", answer);
        EXPECT_EQ(run({"voice-directory"})["message"], message) << answer.dump();
    }
}

// The outcome depends on the status, the body and whether --confirm was given. "ok" tells whether
// the server gave a usable answer, not whether the profiles were merged, so a caller has to read
// "state" for that.
TEST_F(VoiceProfileCommands, MergePreviewsUntilConfirmedAndReadsRefusalsAsAnswers) {
    struct Case {
        Arguments extra;
        json answer;
        bool ok;
        std::string message;
        json details;  // checked when not null
    };
    const json report{{"similarity", 0.91}, {"training", 12}};
    const json preview{{"similarity", 0.4}};
    // With --confirm, a 200 is "applied" and its result is the report, even with a preview beside
    // it. The 409 is "refused" and still ok; its report is a plain string, so the whole body
    // becomes the result. A 400 carrying a preview stays a preview despite --confirm. Other
    // failures show "message" first, unlike the directory, and a 409 whose body is not JSON is a
    // failure, not a refusal.
    const Case cases[] = {
        {{}, {{"json", {{"preview", preview}}}}, true, "Merge preview ready",
         {{"state", "preview"}, {"httpStatus", 200}, {"result", preview}}},
        {{"--confirm"}, {{"json", {{"report", report}, {"preview", preview}}}}, true, "Profiles merged",
         {{"state", "applied"}, {"httpStatus", 200}, {"result", report}}},
        {{"--confirm"}, {{"status", 409}, {"json", {{"report", "far"}, {"message", "too far"}}}}, true,
         "Merge refused: voices too far apart",
         {{"state", "refused"}, {"httpStatus", 409}, {"result", {{"report", "far"}, {"message", "too far"}}}}},
        {{"--confirm"}, {{"status", 400}, {"json", {{"preview", preview}}}}, true, "Merge preview ready",
         {{"state", "preview"}, {"httpStatus", 400}, {"result", preview}}},
        {{"--confirm"}, {{"status", 500}, {"json", {{"message", "index busy"}, {"error", "e"}}}}, false, "index busy", nullptr},
        {{"--confirm"}, {{"status", 500}, {"json", json::object()}}, false, "Request failed (500)", nullptr},
        {{"--confirm"}, {{"status", 409}, {"body", "refused"}}, false, "Server stopped", nullptr},
    };
    for (const Case& item : cases) {
        answerOnce("/api/voice/merge-profiles", item.answer);
        Arguments args{"voice-merge", "--into", "Ana", "--from", "Speaker 2"};
        args.insert(args.end(), item.extra.begin(), item.extra.end());
        const json reply = run(args);
        EXPECT_EQ(reply["ok"], item.ok) << item.answer.dump();
        EXPECT_EQ(reply["message"], item.message) << item.answer.dump();
        // Failing rows leave the details null, and for them just "ok" and the message are
        // compared.
        if (!item.details.is_null()) {
            EXPECT_EQ(reply["details"], item.details);
        }
    }
    // Requests are recorded in the order of the cases: sent[0] is the run without --confirm and
    // sent[1] the first one with it. The body has either "dryRun" or "confirm", not both, so a
    // merge has to be asked for explicitly.
    const json sent = requestsTo("/api/voice/merge-profiles");
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>()), (json{{"into", "Ana"}, {"from", "Speaker 2"}, {"dryRun", true}}));
    EXPECT_EQ(json::parse(sent[1]["body"].get<std::string>()), (json{{"into", "Ana"}, {"from", "Speaker 2"}, {"confirm", true}}));
    EXPECT_EQ(sent[0]["headers"]["x-kiv-token"], kMeetingToken);

    answerOnce("/api/voice/merge-profiles", {{"json", json::object()}});
    // --force stands before the names and --confirm after them, so flags are recognised in either
    // place. "force" is added beside "confirm" and does not replace it.
    run({"voice-merge", "--force", "--into", "Ana", "--from", "B", "--confirm"});
    EXPECT_EQ(json::parse(requestsTo("/api/voice/merge-profiles").back()["body"].get<std::string>()),
              (json{{"into", "Ana"}, {"from", "B"}, {"confirm", true}, {"force", true}}));
}

// Profile names are free text: a flag standing where a name belongs is that name, and sets no flag,
// so an irreversible merge is never confirmed by it.
TEST_F(VoiceProfileCommands, AFlagWhereANameBelongsIsTheNameAndConfirmsNothing) {
    // In the third row "--into" is the value of --from, so it must not start a second --into
    // either. The bodies are compared whole, which shows that neither "confirm" nor "force"
    // slipped in.
    const std::pair<Arguments, json> cases[] = {
        {{"voice-merge", "--into", "--confirm", "--from", "B"}, {{"into", "--confirm"}, {"from", "B"}, {"dryRun", true}}},
        {{"voice-merge", "--into", "Ana", "--from", "--confirm"}, {{"into", "Ana"}, {"from", "--confirm"}, {"dryRun", true}}},
        {{"voice-merge", "--into", "--force", "--from", "--into"}, {{"into", "--force"}, {"from", "--into"}, {"dryRun", true}}},
    };
    for (const auto& [args, body] : cases) {
        // An empty object is enough for a preview reply, so the rows depend on the body that was
        // sent and not on the answer.
        answerOnce("/api/voice/merge-profiles", {{"json", json::object()}});
        EXPECT_EQ(run(args)["message"], "Merge preview ready") << json(args).dump();
        EXPECT_EQ(json::parse(requestsTo("/api/voice/merge-profiles").back()["body"].get<std::string>()), body);
    }
}

TEST_F(VoiceProfileCommands, MergeWithoutBothProfilesSendsNothing) {
    // The three ways a name can be missing: an empty value, a flag at the very end with nothing
    // after it, and no --into at all. The last one has --confirm, which must not let it through.
    const Arguments refused[] = {
        {"voice-merge", "--into", "Ana", "--from", ""},
        {"voice-merge", "--into", "Ana", "--from"},
        {"voice-merge", "--from", "B", "--confirm"},
    };
    for (const Arguments& args : refused) {
        // The helper is run directly here because the exit status is checked as well as the
        // printed reply.
        const ProgramRun program = runHelper(args, server.helperEnvironment(home));
        EXPECT_EQ(program.exitStatus, 1);
        EXPECT_EQ(json::parse(program.standardOutput)["message"], "--into and --from are required");
    }
    // The arguments are checked before anything is sent, so the server sees no request of any
    // kind.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(VoiceProfileCommands, ExtAudioCountsItsSessionsAndKnowsAnOlderServer) {
    answerOnce("/api/voice/ext-audio", {{"json", {{"sessions", {{{"sessionId", "a"}}, {{"sessionId", "b"}}}}, {"totalChunks", 6}}}});
    const json two = run({"voice-ext-audio"});
    EXPECT_EQ(two["message"], "2 unrecognized session(s) available");
    EXPECT_EQ(two["details"]["totalChunks"], 6);
    // The session list decides the message, not the chunk count: three chunks without a session
    // still read as nothing held, while totalChunks is passed on as 3.
    answerOnce("/api/voice/ext-audio", {{"json", {{"sessions", json::array()}, {"totalChunks", 3}}}});
    EXPECT_EQ(run({"voice-ext-audio"}),
              (json{{"ok", true},
                    {"message", "No unrecognized audio is being held."},
                    {"details", {{"state", "ready"}, {"sessions", json::array()}, {"totalChunks", 3}}}}));
    // As with the directory, a bare 404 is a success with the state "route_absent". The empty list
    // and the zero keep the details in the same shape as a ready answer.
    answerOnce("/api/voice/ext-audio", {{"status", 404}, {"body", ""}});
    EXPECT_EQ(run({"voice-ext-audio"}),
              (json{{"ok", true},
                    {"message", "Update the Kiv server to add a voice from here."},
                    {"details", {{"state", "route_absent"}, {"sessions", json::array()}, {"totalChunks", 0}}}}));
    // The server's "message" is not shown by this command; the sentence with the status takes its
    // place.
    answerOnce("/api/voice/ext-audio", {{"status", 500}, {"json", {{"message", "busy"}}}});
    EXPECT_EQ(run({"voice-ext-audio"})["message"], "Request failed (500)");
    // This body is valid JSON but not an object, so it fails despite the 200. The sentence
    // therefore names a successful status, where the directory says "Server stopped" for the same
    // kind of answer.
    answerOnce("/api/voice/ext-audio", {{"body", "[]"}});
    EXPECT_EQ(run({"voice-ext-audio"})["message"], "Request failed (200)");
}

}  // namespace
