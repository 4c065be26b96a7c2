// "meeting-speakers", "meeting-content" and the speaker corrections as the real helper against the
// fake server: the routes and escapings, the correction protocol (dry run, confirmation, forced
// retry) by status, the content failure answered inside a successful reply, refused options that
// send nothing, and a flag standing where a label belongs, which is the label and confirms nothing.

#include "meeting_server_fixture.h"

namespace {

using nlohmann::json;

// The session in this route has its colon escaped, unlike the speakers and content routes, where
// it stays a plain colon.
const std::string kRelabelPath = "/api/meeting/meeting%3A1/relabel";

class MeetingSpeakerCommands : public MeetingServerTest {
protected:
    // Parses the body of the latest request to the path, which the fake server logs as a string.
    // The path must be given with its escapes, and at least one request must have reached it.
    json lastBody(const std::string& path) const {
        return json::parse(requestsTo(path).back()["body"].get<std::string>());
    }
};

TEST_F(MeetingSpeakerCommands, SpeakersKeepsTheColonAndReadsAttributedOnlyWhenTrue) {
    // Only the JSON boolean true counts as attributed. The string "true", false and a missing
    // member all read as unattributed, while the review itself is returned as the server sent it.
    const std::pair<json, std::string> cases[] = {
        {{{"attributed", true}, {"voices", 2}}, "attributed"},
        {{{"attributed", "true"}}, "unattributed"},
        {{{"attributed", false}}, "unattributed"},
        {json::object(), "unattributed"},
    };
    for (const auto& [answer, state] : cases) {
        answerOnce("/api/meeting/ab:c/speakers", {{"json", answer}});
        const json reply = run({"meeting-speakers", "--session", "ab:c"});
        EXPECT_EQ(reply["message"], "Speaker review ready");
        EXPECT_EQ(reply["details"], (json{{"state", state}, {"review", answer}}));
    }
    EXPECT_EQ(requestsTo("/api/meeting/ab:c/speakers")[0]["headers"]["x-kiv-token"], kMeetingToken);
    EXPECT_EQ(run({"meeting-speakers", "--session", ""})["message"], "--session is required");
    // The flag is not taken as the session's value, so this ends like an empty session.
    EXPECT_EQ(run({"meeting-speakers", "--session", "--force"})["message"], "--session is required");
}

TEST_F(MeetingSpeakerCommands, ContentFailuresAreReportedInsideASuccessfulReply) {
    const json content{{"summary", "s"}, {"words", 120}};
    answerOnce("/api/meeting/m1:x/content", {{"json", content}});
    const json ready = run({"meeting-content", "--session", "m1:x"});
    EXPECT_EQ(ready["message"], "Meeting content ready");
    EXPECT_EQ(ready["details"], (json{{"content", content}}));

    // A 404 without an error text is read as a server that lacks the route, while a 404 with one
    // is an answer about the meeting itself. The two therefore differ in both the message and the
    // unavailable member, although the status is the same.
    const std::tuple<json, std::string, json> failures[] = {
        {{{"status", 404}, {"json", json::object()}}, "Meeting content unavailable",
         {{"unavailable", "route_absent"}, {"detail", "Request failed (404)"}}},
        {{{"status", 404}, {"json", {{"error", "no such meeting"}}}}, "Meeting content failed",
         {{"unavailable", "error"}, {"detail", "no such meeting"}}},
        {{{"status", 401}}, "Meeting content failed", {{"unavailable", "error"}, {"detail", "Unauthorized"}}},
    };
    for (const auto& [answer, message, details] : failures) {
        answerOnce("/api/meeting/m1:x/content", answer);
        const json reply = run({"meeting-content", "--session", "m1:x"});
        // The reply stays successful, so a caller has to read the unavailable member to notice the
        // failure.
        EXPECT_EQ(reply["ok"], true);
        EXPECT_EQ(reply["message"], message);
        EXPECT_EQ(reply["details"], details);
    }
    // Even a server that fails its health check is reported inside the details and not as a failed
    // command.
    server.script(json::array({{{"path", "/api/health"}, {"status", 500}}}));
    EXPECT_EQ(run({"meeting-content", "--session", "m1:x"})["details"],
              (json{{"unavailable", "error"}, {"detail", "Server stopped"}}));
}

TEST_F(MeetingSpeakerCommands, CorrectionStatusesBecomeStates) {
    // One correction as the server answers it and what the reply must make of it. The confirmed
    // member decides only whether --confirm is passed; the state comes from that and the answer's
    // status together.
    struct Case {
        bool confirmed;
        json answer;
        std::string state;  // empty: a failure
        std::string message;
    };
    const json account{{"segments", 4}, {"message", "4 segments move to Ana"}};
    // The same 200 means "preview" without confirmation and "applied" with it, and "applied"
    // replaces the server's message with a fixed one. A confirmed run can still come back as a
    // preview (400), as pending (409) or as declined (422). Where a state is reached without a
    // message from the server, the text is "Preview ready". A 500, a 403 and a body that is not
    // JSON are failures and have no state.
    const Case cases[] = {
        {false, {{"json", account}}, "preview", "4 segments move to Ana"},
        {false, {{"json", {{"segments", 4}}}}, "preview", "Preview ready"},
        {true, {{"json", account}}, "applied", "Name applied to this meeting"},
        {true, {{"status", 400}, {"json", account}}, "preview", "4 segments move to Ana"},
        {true, {{"status", 409}, {"json", {{"pending", true}}}}, "pending_correction", "Preview ready"},
        {true, {{"status", 422}, {"json", account}}, "declined", "4 segments move to Ana"},
        {true, {{"status", 500}, {"json", {{"error", "index broken"}}}}, "", "index broken"},
        {true, {{"status", 500}, {"json", json::object()}}, "", "Request failed (500)"},
        {true, {{"status", 200}, {"body", "ok"}}, "", "Server stopped"},
        {true, {{"status", 403}, {"json", account}}, "", "Unauthorized"},
    };
    for (const Case& item : cases) {
        answerOnce(kRelabelPath, item.answer);
        Arguments args{"meeting-relabel", "--session", "meeting:1", "--from", "Speaker 1", "--to", "Ana"};
        if (item.confirmed) args.push_back("--confirm");
        const json reply = run(args);
        EXPECT_EQ(reply["message"], item.message) << item.answer.dump();
        // A failure has no correction details to compare, so the row ends after the message and
        // the ok flag.
        if (item.state.empty()) {
            EXPECT_EQ(reply["ok"], false);
            continue;
        }
        // Rows without a status rely on the fake server's default of 200, so the same default is
        // used for the expected value.
        const int status = item.answer.value("status", 200);
        EXPECT_EQ(reply["details"], (json{{"state", item.state}, {"httpStatus", status}, {"result", item.answer["json"]}}));
    }

    // A 404 is read as a server too old to know the route, even though this one sends a message of
    // its own, and that message is not shown.
    answerOnce(kRelabelPath, {{"status", 404}, {"json", {{"message", "not here"}}}});
    const json missing = run({"meeting-relabel", "--session", "meeting:1", "--from", "A", "--to", "B", "--confirm"});
    EXPECT_EQ(missing["message"], "This needs a newer ziradez-ezoduv");
    EXPECT_EQ(missing["details"], (json{{"state", "route_missing"}, {"httpStatus", 404}}));
}

TEST_F(MeetingSpeakerCommands, CorrectionsSendADryRunUntilConfirmedAndForceOnlyWhenAsked) {
    // Both routes answer without a count, because several corrections go to each of them and only
    // the bodies sent are under test.
    server.script(json::array({{{"path", kRelabelPath}, {"json", json::object()}},
                               {{"path", "/api/meeting/meeting_1/deattribute"}, {"json", json::object()}}}));
    // An empty record id is left out of the body, not sent as an empty string.
    run({"meeting-relabel", "--session", "meeting:1", "--from", "A", "--to", "B", "--record-id", ""});
    EXPECT_EQ(lastBody(kRelabelPath), (json{{"from", "A"}, {"to", "B"}, {"dryRun", true}}));
    // With --confirm the body has confirm in place of dryRun, never both here, and the flag works
    // before the other options as well as after them.
    run({"meeting-relabel", "--confirm", "--session", "meeting:1", "--from", "A", "--to", "B", "--record-id", "r1"});
    EXPECT_EQ(lastBody(kRelabelPath), (json{{"from", "A"}, {"to", "B"}, {"recordId", "r1"}, {"confirm", true}}));
    // Forcing does not confirm: without --confirm the request is still a dry run, with force
    // added.
    run({"meeting-relabel", "--session", "meeting:1", "--from", "A", "--to", "B", "--force"});
    EXPECT_EQ(lastBody(kRelabelPath), (json{{"from", "A"}, {"to", "B"}, {"dryRun", true}, {"force", true}}));
    const json sent = requestsTo(kRelabelPath).back();
    EXPECT_EQ(sent["method"], "POST");
    EXPECT_EQ(sent["headers"]["x-kiv-token"], kMeetingToken);

    // Without --keep-training nothing is said about training, which leaves that choice to the
    // server.
    run({"meeting-deattribute", "--session", "meeting_1", "--from", "A"});
    EXPECT_EQ(lastBody("/api/meeting/meeting_1/deattribute"), (json{{"from", "A"}, {"dryRun", true}}));
    const json applied =
        run({"meeting-deattribute", "--session", "meeting_1", "--from", "A", "--keep-training", "--confirm", "--force"});
    EXPECT_EQ(applied["message"], "Voice removed from this meeting");
    // --keep-training is sent inverted, as retractTraining false.
    EXPECT_EQ(lastBody("/api/meeting/meeting_1/deattribute"),
              (json{{"from", "A"}, {"retractTraining", false}, {"confirm", true}, {"force", true}}));
}

TEST_F(MeetingSpeakerCommands, RefusedOptionsSendNothing) {
    const std::pair<Arguments, std::string> cases[] = {
        // A flag where the session belongs leaves it without a value: never a session "--confirm".
        {{"meeting-relabel", "--session", "--confirm", "--from", "A", "--to", "B"},
         "--session, --from and --to are required"},
        {{"meeting-relabel", "--session", "meeting_1", "--from", "", "--to", "B"}, "--session, --from and --to are required"},
        {{"meeting-relabel", "--session", "ab", "--from", "A", "--to", "B"}, "--session, --from and --to are required"},
        {{"meeting-relabel", "--session", "a/b/c", "--from", "A", "--to", "B"}, "--session, --from and --to are required"},
        {{"meeting-deattribute", "--from", "A"}, "--session and --from are required"},
        {{"meeting-confirm", "--session", "meeting_1", "--label", ""}, "--session and --label are required"},
        {{"meeting-confirm", "--session", "meeting_1", "--label"}, "--session and --label are required"},
        {{"meeting-content"}, "--session is required"},
    };
    for (const auto& [args, message] : cases) {
        // The helper is run directly and not through run, because the exit status has to be
        // checked as well as the printed reply.
        const ProgramRun program = runHelper(args, server.helperEnvironment(home));
        EXPECT_EQ(program.exitStatus, 1) << args[0];
        EXPECT_EQ(json::parse(program.standardOutput),
                  (json{{"ok", false}, {"message", message}, {"details", json::object()}}));
    }
    // Only POST requests are ruled out, since the corrections are sent that way; a plain read,
    // such as a health check, would not change anything.
    for (const auto& request : server.requests()) EXPECT_NE(request["method"], "POST") << request["path"];
}

// Labels and names are free text a person typed: a flag standing where one belongs is that label,
// and sets no flag, so the correction stays a dry run.
TEST_F(MeetingSpeakerCommands, AFlagWhereALabelBelongsIsTheLabelAndConfirmsNothing) {
    // In the second row the first --to is the label of --from, the second is the option, and
    // --force is its label, so the body has no force member. In the other two rows --confirm is
    // used up as a label, and the body keeps dryRun.
    const std::tuple<Arguments, std::string, json> cases[] = {
        {{"meeting-relabel", "--session", "meeting_1", "--from", "A", "--to", "--confirm"},
         "/api/meeting/meeting_1/relabel", {{"from", "A"}, {"to", "--confirm"}, {"dryRun", true}}},
        {{"meeting-relabel", "--session", "meeting_1", "--from", "--to", "--to", "--force"},
         "/api/meeting/meeting_1/relabel", {{"from", "--to"}, {"to", "--force"}, {"dryRun", true}}},
        {{"meeting-deattribute", "--session", "meeting_1", "--from", "--confirm"},
         "/api/meeting/meeting_1/deattribute", {{"from", "--confirm"}, {"dryRun", true}}},
    };
    for (const auto& [args, path, body] : cases) {
        answerOnce(path, {{"json", {{"message", "Preview ready"}}}});
        const json reply = run(args);
        // Reads the state with a default, so a failed reply without one shows up as a mismatch
        // with the reply printed, not as an exception.
        EXPECT_EQ(reply["details"].value("state", ""), "preview") << reply.dump();
        EXPECT_EQ(lastBody(path), body);
    }
}

TEST_F(MeetingSpeakerCommands, ConfirmPostsTheLabelAndReportsItsSegments) {
    // The session is escaped byte by byte as UTF-8, so "é" becomes %C3%A9, and its colon is
    // escaped too.
    answerOnce("/api/meeting/m%3A%C3%A9t%C3%A9/confirm", {{"json", {{"segments", 7}}}});
    const json reply = run({"meeting-confirm", "--session", "m:été", "--label", "Ana María", "--record-id", "r2"});
    EXPECT_EQ(reply["message"], "Confirmed Ana María for this meeting");
    EXPECT_EQ(reply["details"], (json{{"state", "confirmed"}, {"label", "Ana María"}, {"segments", 7}}));
    // Unlike the corrections above, this body has neither dryRun nor confirm: the command itself
    // is the confirmation.
    EXPECT_EQ(json::parse(requestsTo("/api/meeting/m%3A%C3%A9t%C3%A9/confirm")[0]["body"].get<std::string>()),
              (json{{"label", "Ana María"}, {"recordId", "r2"}}));

    // A count sent as a string is not converted; it is reported as 0.
    answerOnce("/api/meeting/meeting_1/confirm", {{"json", {{"segments", "7"}}}});
    EXPECT_EQ(run({"meeting-confirm", "--session", "meeting_1", "--label", "Ana"})["details"]["segments"], 0);
    // A 409 has no pending state here, unlike for a relabel: the server's message is simply passed
    // on.
    answerOnce("/api/meeting/meeting_1/confirm", {{"status", 409}, {"json", {{"message", "busy"}}}});
    EXPECT_EQ(run({"meeting-confirm", "--session", "meeting_1", "--label", "Ana"})["message"], "busy");
}

}  // namespace
