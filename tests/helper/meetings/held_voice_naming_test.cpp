// Naming held voices: the hash and batch id rules and the request bodies as tables, then the six
// naming subcommands as the real helper against the fake server: the capability gate before every
// step, what each sends, receipts and refusals read as answers, and refusals that send nothing.

#include "meeting_server_fixture.h"
#include "frame/helper_error.h"
#include "meetings/audio/held_voice_naming.h"

namespace {

using nlohmann::json;

// Two situations share this text: the capability gate did not find the whole protocol, or a naming
// route answered 404 without a "reason".
constexpr const char* kHeldNamingUpdate =
    "Update the Kiv server to 6.46.0 or newer to preview, apply and undo meeting labels.";
// A missing hash, a malformed hash and a missing --confirm all give this one text, so a test that
// expects it must break only one of them to show which check works.
constexpr const char* kHeldApplyRefusal =
    "Apply requires --confirm and a valid --preview-hash. Preview this naming again.";
constexpr const char* kHeldBatchRefusal = "--batch-id and --confirm are required";
// The first two references are the same sample, so every command that takes this text also shows
// that repeats are removed before sending.
constexpr const char* kHeldMembers =
    R"([{"sessionId":"g1","chunkIndex":2},{"sessionId":"g1","chunkIndex":2},{"sessionId":"g2","chunkIndex":0}])";

const json& heldMembersSent() {
    // What is left of kHeldMembers without the repeat, in the same order. It is built on the first
    // call and then shared by reference, so tests that need a variation must copy it.
    static const json members{{{"sessionId", "g1"}, {"chunkIndex", 2}}, {{"sessionId", "g2"}, {"chunkIndex", 0}}};
    return members;
}

const json& heldFullCapabilities() {
    // These four values are what the gate asks for. Tests that need a weaker server copy the
    // object and erase a key.
    static const json capabilities{{"version", 1}, {"preview", true}, {"apply", true}, {"undo", true}};
    return capabilities;
}

TEST(HeldNamingValues, PreviewHashIsSixtyFourHexDigitsOfEitherCase) {
    // Full-width forms count as hex digits, and the length is counted in characters, not bytes.
    // Below, 58 ones plus these six make 64 characters but 76 bytes of UTF-8, and the hash is
    // valid.
    const std::string full = "\uFF10\uFF19\uFF21\uFF26\uFF41\uFF46";  // full-width 0 9 A F a f
    // The refused rows include some that look long enough: a last digit carrying a combining
    // accent, a blank among 64 characters, and a byte that is not valid UTF-8.
    const std::pair<std::string, bool> rows[] = {
        {std::string(64, 'a'), true},
        {std::string(64, 'F'), true},
        {std::string(32, '0') + std::string(32, 'c'), true},
        {std::string(58, '1') + full, true},
        {std::string(63, 'a'), false},
        {std::string(65, 'a'), false},
        {std::string(63, 'a') + "g", false},
        {std::string(63, 'a') + "\uFF47", false},  // full-width g
        {std::string(63, 'a') + "a\u0301", false},
        {std::string(62, 'a') + " a", false},
        {std::string(63, 'a') + "\xFF", false},
        {"", false},
    };
    for (const auto& [hash, valid] : rows) EXPECT_EQ(validHeldPreviewHash(hash), valid) << hash;
}

TEST(HeldNamingValues, BatchIDIsUpToOneHundredTwentyEightLettersNumbersDashesAndUnderscores) {
    // Letters and digits of other scripts are allowed, and so is an accent written as a separate
    // combining mark, which the hash rule refuses. Dots, slashes and blanks are refused, as is a
    // byte that is not UTF-8. The limit lies between 128 and 129.
    const std::pair<std::string, bool> rows[] = {
        {"b_01-ab", true},
        {std::string(128, 'x'), true},
        {"批次\u0663", true},
        {"e\u0301t\u00E9", true},
        {std::string(129, 'x'), false},
        {"", false},
        {"a/b", false},
        {"a.b", false},
        {"a b", false},
        {"..", false},
        {"a\xFF", false},
    };
    for (const auto& [id, valid] : rows) EXPECT_EQ(validHeldBatchID(id), valid) << id;
}

TEST(HeldNamingValues, OnlyAConfirmedApplyWithAGoodHashCarriesMoreThanNameAndMembers) {
    const json members = heldMembersSent();
    const std::string hash(64, 'a');
    // The fourth argument says whether this is an apply. When it is false, the hash, the
    // confirmation and both acknowledgements are left out, however good they are.
    EXPECT_EQ(heldNamingPayload("Ana", members, hash, false, true, true, true),
              (json{{"name", "Ana"}, {"members", members}}));
    EXPECT_EQ(heldNamingPayload("Ana", members, hash, true, true, true, true),
              (json{{"name", "Ana"}, {"members", members}, {"previewHash", hash}, {"confirm", true}, {"ownerAck", true},
                    {"listened", true}}));
    // An acknowledgement that was not given is absent from the body, not sent as false.
    EXPECT_EQ(heldNamingPayload("Ana", members, hash, true, true, false, false),
              (json{{"name", "Ana"}, {"members", members}, {"previewHash", hash}, {"confirm", true}}));
    // Each row breaks one condition: no hash, no confirmation, a hash of 63 characters, and a hash
    // of 64 characters that are not hex digits.
    const std::pair<std::optional<std::string>, bool> refused[] = {
        {std::nullopt, true}, {hash, false}, {std::string(63, 'a'), true}, {std::string(64, 'z'), true}};
    for (const auto& [given, confirmed] : refused) {
        try {
            heldNamingPayload("Ana", members, given, true, confirmed, false, false);
            // Reached only when the call above did not throw, which would otherwise let a missing
            // refusal pass unnoticed.
            ADD_FAILURE() << given.value_or("(absent)") << " " << confirmed;
        } catch (const HelperError& error) {
            EXPECT_STREQ(error.what(), kHeldApplyRefusal);
        }
    }
}

TEST(HeldNamingValues, DetailsKeepTheReceiptAndSetStatusAndState) {
    // The receipt brings its own "state" and "httpStatus" to show that the helper's values replace
    // them. The state is the kind for a 200 and "refused" for a 409. A kind that is not a string
    // gives "unknown", while the kind itself is kept.
    const json receipt{{"kind", "applied"}, {"undoHandle", "u1"}, {"state", "server"}, {"httpStatus", "x"}};
    EXPECT_EQ(heldNamingDetails(200, receipt),
              (json{{"kind", "applied"}, {"undoHandle", "u1"}, {"state", "applied"}, {"httpStatus", 200}}));
    EXPECT_EQ(heldNamingDetails(409, receipt),
              (json{{"kind", "applied"}, {"undoHandle", "u1"}, {"state", "refused"}, {"httpStatus", 409}}));
    EXPECT_EQ(heldNamingDetails(200, {{"kind", 3}}), (json{{"kind", 3}, {"state", "unknown"}, {"httpStatus", 200}}));
}

class HeldNamingCommands : public MeetingServerTest {
protected:
    void SetUp() override {
        MeetingServerTest::SetUp();
        // Every test starts with a server that offers the whole protocol. Scripting this answer
        // does not count as a request, which BadNamingOptionsSendNothing depends on when it
        // expects an empty log.
        offerNaming(heldFullCapabilities());
    }

    // Every GET of the groups (the capability gate) answers with these capabilities.
    void offerNaming(const json& capabilities) const {
        // Later tests script this path again and rely on the newer answer being the one used.
        server.script(json::array({{{"method", "GET"},
                                    {"path", "/api/voice/held-groups"},
                                    {"json", {{"groups", json::array()}, {"namingCapabilities", capabilities}}}}}));
    }

    json heldNamingSent(const std::string& route) const {
        return json::parse(requestsTo(route).back()["body"].get<std::string>());
    }

    // Method and path of every request from the `first` on, oldest first.
    std::vector<std::string> heldRequestLines(std::size_t first = 0) const {
        std::vector<std::string> lines;
        const json requests = server.requests();
        // `first` is an index into the whole log, which keeps growing over several runs in one
        // test. Take the log's size before a run to see only what that run sent; an index at or
        // past the end gives an empty list.
        for (std::size_t at = first; at < requests.size(); ++at) {
            lines.push_back(requests[at]["method"].get<std::string>() + " " + requests[at]["path"].get<std::string>());
        }
        return lines;
    }
};

TEST_F(HeldNamingCommands, PreviewAndItsOldNameSendOnlyNameAndMembersAfterTheGate) {
    const json receipt{{"kind", "preview"}, {"previewHash", std::string(64, 'b')}, {"speaker", "Ana"}};
    for (const std::string command : {"voice-held-preview", "voice-held-enroll"}) {
        const std::size_t earlier = server.requests().size();
        answerOnce("/api/voice/held-groups/enroll", {{"json", receipt}});
        // The confirmation, both acknowledgements and a valid hash are given on purpose: a preview
        // must drop them all, so that it cannot turn into an apply. The name loses its surrounding
        // blanks and line break, unlike in voice-enroll-ext.
        const json reply = run({command, "--name", "  Ana Lee \n", "--members", kHeldMembers, "--confirm",
                                "--owner-ack", "--listened", "--preview-hash", std::string(64, 'a')});
        json details = receipt;
        details["httpStatus"] = 200;
        details["state"] = "preview";
        EXPECT_EQ(reply, (json{{"ok", true}, {"message", "Naming receipt ready"}, {"details", details}})) << command;
        EXPECT_EQ(heldNamingSent("/api/voice/held-groups/enroll"),
                  (json{{"name", "Ana Lee"}, {"members", heldMembersSent()}}));
        // The order is the point: the groups are read before anything is posted, and each of the
        // two calls has its own health check in front.
        EXPECT_EQ(heldRequestLines(earlier),
                  (std::vector<std::string>{"GET /api/health", "GET /api/voice/held-groups", "GET /api/health",
                                            "POST /api/voice/held-groups/enroll"}));
        EXPECT_EQ(requestsTo("/api/voice/held-groups/enroll")[0]["headers"]["x-kiv-token"], kMeetingToken);
    }
}

TEST_F(HeldNamingCommands, ApplySendsTheHashConfirmationAndOnlyTheGivenAcknowledgements) {
    // Capital letters show that the hash is sent exactly as given, without a change of case.
    const std::string hash(64, 'A');
    answerOnce("/api/voice/held-groups/enroll", {{"json", {{"kind", "applied"}}}});
    run({"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", hash, "--confirm",
         "--owner-ack", "--listened"});
    EXPECT_EQ(heldNamingSent("/api/voice/held-groups/enroll"),
              (json{{"name", "Ana"}, {"members", heldMembersSent()}, {"previewHash", hash}, {"confirm", true},
                    {"ownerAck", true}, {"listened", true}}));
    answerOnce("/api/voice/held-groups/enroll", {{"json", {{"kind", "applied"}}}});
    run({"voice-held-apply", "--confirm", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", hash});
    EXPECT_EQ(heldNamingSent("/api/voice/held-groups/enroll"),
              (json{{"name", "Ana"}, {"members", heldMembersSent()}, {"previewHash", hash}, {"confirm", true}}));
}

TEST_F(HeldNamingCommands, BadNamingOptionsSendNothing) {
    const std::string hash(64, 'a');
    // An option word is not taken as a value, so "--preview-hash --confirm" leaves the apply
    // without a usable hash. The name " A " is trimmed to one character and therefore too short.
    const std::pair<Arguments, std::string> refused[] = {
        {{"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--confirm"}, kHeldApplyRefusal},
        {{"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", hash}, kHeldApplyRefusal},
        {{"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", "--confirm", hash},
         kHeldApplyRefusal},
        {{"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", hash + "a", "--confirm"},
         kHeldApplyRefusal},
        {{"voice-held-preview", "--name", " A ", "--members", kHeldMembers}, "--name is required (min 2 characters)"},
        {{"voice-held-preview", "--members", kHeldMembers}, "--name is required (min 2 characters)"},
        {{"voice-held-enroll", "--name", "Ana", "--members", "[]"},
         "--members must be a non-empty JSON array of { sessionId, chunkIndex }"},
        {{"voice-held-apply", "--name", "Ana", "--members", R"([{"sessionId":"g1","chunkIndex":-1}])", "--preview-hash",
          hash, "--confirm"},
         "each member needs a sessionId and a non-negative chunkIndex"},
        {{"voice-held-undo", "--batch-id", std::string(129, 'b'), "--confirm"}, kHeldBatchRefusal},
        {{"voice-held-undo", "--batch-id", "", "--confirm"}, kHeldBatchRefusal},
        {{"voice-held-undo", "--batch-id", "a/b", "--confirm"}, kHeldBatchRefusal},
        {{"voice-held-resume", "--batch-id", "a.b", "--confirm"}, kHeldBatchRefusal},
        {{"voice-held-resume", "--batch-id", "b_1"}, kHeldBatchRefusal},
        {{"voice-held-resume", "--batch-id", "--confirm"}, kHeldBatchRefusal},
    };
    for (const auto& [args, message] : refused) {
        EXPECT_EQ(run(args), (json{{"ok", false}, {"message", message}, {"details", json::object()}})) << args[0];
    }
    // The whole log is empty, with no health check and no gate request, so the options are checked
    // before the server is contacted at all.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HeldNamingCommands, UndoAndResumeQuoteTheBatchWithTheConfirmation) {
    const std::pair<std::string, std::string> rows[] = {
        {"voice-held-undo", "/api/voice/held-groups/undo"},
        {"voice-held-resume", "/api/voice/held-groups/resume"},
    };
    for (const auto& [command, route] : rows) {
        answerOnce(route, {{"json", {{"kind", "undone"}, {"message", "Labels restored"}}}});
        // The accented letter has to survive the way from the command line into the JSON body. The
        // server's message is used as the reply's message and also stays in the details.
        EXPECT_EQ(run({command, "--confirm", "--batch-id", "b_\u00E91-x"}),
                  (json{{"ok", true},
                        {"message", "Labels restored"},
                        {"details", {{"kind", "undone"}, {"message", "Labels restored"}, {"httpStatus", 200},
                                     {"state", "undone"}}}}));
        EXPECT_EQ(requestsTo(route).back()["method"], "POST");
        EXPECT_EQ(heldNamingSent(route), (json{{"batchId", "b_\u00E91-x"}, {"confirm", true}}));
    }
}

TEST_F(HeldNamingCommands, RefusalsAreReceiptsAndOtherAnswersAreFailures) {
    const json receipt{{"kind", "applied"}, {"undoHandle", "u_1"}, {"meetings", {{{"sessionId", "g1"}}}}};
    // These five statuses count as answers to the naming, so ok stays true and the receipt is kept
    // for the application. The state follows the status first: this receipt says "applied", yet
    // with 409 the state is "refused" and the message "Naming refused (409)".
    for (const int status : {200, 400, 409, 422, 503}) {
        answerOnce("/api/voice/held-groups/undo", {{"status", status}, {"json", receipt}});
        json details = receipt;
        details["httpStatus"] = status;
        details["state"] = status == 200 ? "applied" : "refused";
        const std::string message =
            status == 200 ? "Naming receipt ready" : "Naming refused (" + std::to_string(status) + ")";
        EXPECT_EQ(run({"voice-held-undo", "--batch-id", "u_1", "--confirm"}),
                  (json{{"ok", true}, {"message", message}, {"details", details}}));
    }
    // In a receipt "message" wins over "error". A 500 is a failure that shows only "error", so one
    // with just a "message" gives "Naming failed (500)". A 404 is a refusal if it has a "reason",
    // and otherwise asks for the update. A 403 stays "Unauthorized" even with a receipt in its
    // body.
    const std::pair<json, json> answers[] = {
        {{{"json", {{"message", "m"}, {"error", "e"}}}}, {{"ok", true}, {"message", "m"}}},
        {{{"status", 409}, {"json", {{"error", "e"}}}}, {{"ok", true}, {"message", "e"}}},
        {{{"json", json::object()}}, {{"ok", true}, {"message", "Naming receipt ready"}, {"state", "unknown"}}},
        {{{"status", 404}, {"json", {{"reason", "expired"}}}},
         {{"ok", true}, {"message", "Naming refused (404)"}, {"state", "refused"}}},
        {{{"status", 404}, {"json", {{"error", "gone"}}}}, {{"ok", false}, {"message", kHeldNamingUpdate}}},
        {{{"status", 404}, {"body", "Not Found"}}, {{"ok", false}, {"message", kHeldNamingUpdate}}},
        {{{"status", 500}, {"json", {{"error", "store locked"}, {"message", "m"}}}},
         {{"ok", false}, {"message", "store locked"}}},
        {{{"status", 500}, {"json", {{"message", "m"}}}}, {{"ok", false}, {"message", "Naming failed (500)"}}},
        {{{"json", json::array()}}, {{"ok", false}, {"message", "Server returned no naming receipt"}}},
        {{{"status", 401}}, {{"ok", false}, {"message", "Unauthorized"}}},
        {{{"status", 403}, {"json", {{"kind", "applied"}}}}, {{"ok", false}, {"message", "Unauthorized"}}},
        {{{"dropConnection", true}},
         {{"ok", false}, {"message", "Server stopped. Refresh to review any interrupted naming before retrying."}}},
    };
    for (const auto& [answer, expected] : answers) {
        answerOnce("/api/voice/held-groups/resume", answer);
        const json reply = run({"voice-held-resume", "--batch-id", "b1", "--confirm"});
        EXPECT_EQ(reply["ok"], expected["ok"]) << answer.dump();
        EXPECT_EQ(reply["message"], expected["message"]) << answer.dump();
        // Only some rows name a state. The check is also needed because `expected` is const, and
        // reading a key that is not there from a const nlohmann object is undefined.
        if (expected.contains("state")) {
            EXPECT_EQ(reply["details"]["state"], expected["state"]) << answer.dump();
        }
    }
}

TEST_F(HeldNamingCommands, ServerWithoutTheWholeProtocolRefusesEveryStepButStillListsGroups) {
    // One key out of four is enough to close the gate, even for steps that do not undo anything.
    json lacking = heldFullCapabilities();
    lacking.erase("undo");
    const std::string hash(64, 'a');
    const Arguments steps[] = {
        {"voice-held-preview", "--name", "Ana", "--members", kHeldMembers},
        {"voice-held-enroll", "--name", "Ana", "--members", kHeldMembers},
        {"voice-held-apply", "--name", "Ana", "--members", kHeldMembers, "--preview-hash", hash, "--confirm"},
        {"voice-held-undo", "--batch-id", "b1", "--confirm"},
        {"voice-held-resume", "--batch-id", "b1", "--confirm"},
        {"voice-held-batches"},
    };
    offerNaming(lacking);
    for (const Arguments& step : steps) EXPECT_EQ(run(step)["message"], kHeldNamingUpdate) << step[0];
    // Any other answer to the gate reads as a server without the protocol too.
    const json gates[] = {
        {{"json", json::object()}},
        {{"status", 404}, {"body", ""}},
        {{"status", 500}, {"json", {{"namingCapabilities", heldFullCapabilities()}}}},
    };
    for (const json& gate : gates) {
        json rule = gate;
        rule["method"] = "GET";
        rule["path"] = "/api/voice/held-groups";
        server.script(json::array({rule}));
        EXPECT_EQ(run(steps[2])["message"], kHeldNamingUpdate) << gate.dump();
    }
    // Seeing only GET requests proves that no step got as far as posting a change, over all the
    // runs so far.
    for (const json& request : server.requests()) EXPECT_EQ(request["method"], "GET") << request.dump();

    // The last scripted gate was the 500, so the weaker offer has to be set again. Listing the
    // groups still works with it; only the naming steps are held back.
    offerNaming(lacking);
    const json groups = run({"voice-held-groups"});
    EXPECT_EQ(groups["ok"], true);
    EXPECT_EQ(groups["details"]["namingAvailable"], false);

    // A rejected token and a lost connection keep their own messages at the gate, so the user is
    // not told to update a server that refused or did not answer.
    server.script(json::array({{{"method", "GET"}, {"path", "/api/voice/held-groups"}, {"status", 401}}}));
    EXPECT_EQ(run(steps[0])["message"], "Unauthorized");
    server.script(json::array({{{"method", "GET"}, {"path", "/api/voice/held-groups"}, {"dropConnection", true}}}));
    EXPECT_EQ(run(steps[5])["message"], "Server stopped");
}

TEST_F(HeldNamingCommands, HistoryPassesTheAnswerThroughAndAnyOtherAnswerIsOneSentence) {
    const json batches{{"batches", {{{"batchId", "b1"}, {"status", "interrupted"}, {"undoHandle", "u1"}}}},
                       {"extra", 1}};
    answerOnce("/api/voice/held-groups/batches", {{"json", batches}});
    EXPECT_EQ(run({"voice-held-batches"}),
              (json{{"ok", true}, {"message", "Naming history ready"}, {"details", batches}}));
    // This compares the whole log from its start, so it has to come before the runs below add to
    // it.
    EXPECT_EQ(heldRequestLines(), (std::vector<std::string>{"GET /api/health", "GET /api/voice/held-groups",
                                                           "GET /api/health", "GET /api/voice/held-groups/batches"}));
    // Once the gate is passed, every one of these answers gives the same sentence, even a 401,
    // which at the gate reads "Unauthorized". A 500 fails although its body is a well-formed
    // history.
    const json failures[] = {
        {{"status", 401}},
        {{"status", 403}},
        {{"status", 500}, {"json", batches}},
        {{"json", json::array()}},
        {{"status", 404}, {"body", ""}},
        {{"dropConnection", true}},
    };
    for (const json& answer : failures) {
        answerOnce("/api/voice/held-groups/batches", answer);
        EXPECT_EQ(run({"voice-held-batches"}),
                  (json{{"ok", false},
                        {"message", "Interrupted naming history could not be read. Refresh to retry."},
                        {"details", json::object()}}))
            << answer.dump();
    }
}

}  // namespace
