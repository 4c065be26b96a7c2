// Capture recovery and stranded save: the capture id rule, what each server answer means, the
// batch messages, and the four commands against the fake server; the recover-all batch runs on a
// hand-moved clock, so its 20-minute slot waits take no time.

#include "meeting_server_fixture.h"
#include "frame/helper_error.h"
#include "meetings/capture/capture_calls.h"
#include "meetings/capture/capture_recovery_commands.h"
#include "support/helper_error_text.h"
#include "support/manual_helper_clock.h"

namespace {

using nlohmann::json;

// Covers recovering orphaned captures and saving stranded ones, first as plain values and then as
// commands. The tables turn a status and body into an outcome, and batch counts into a sentence,
// without a server. The command tests script the fake server, run the helper and read back what
// was posted. The recover-all tests call the batch inside the test process, so that they can hand
// it their own clock. Its list answers are used up in order, so their sequence decides when the
// recovery slot looks busy or free.
const std::string kCaptureRecoverPath = "/api/meeting/orphans/meeting_a/recover";

TEST(CaptureRecoveryValues, CaptureIdsAreThreeToNinetySixAsciiIdCharacters) {
    // Both length limits are inclusive: 96 passes and 97 fails. "a.b.c" and the accented word are
    // long enough, so it is their characters that get them refused. The trailing space shows that
    // this check does not trim; callers must do so first.
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"abc", true},
        {"ab", false},
        {std::string(96, 'a'), true},
        {std::string(97, 'a'), false},
        {"meeting:2024_05-01", true},
        {"a/b/c", false},
        {"a.b.c", false},
        {"caf\u00e9s", false},
        {"abc ", false},
    };
    for (const auto& testCase : cases) EXPECT_EQ(validCaptureID(testCase.id), testCase.valid) << testCase.id;
    EXPECT_EQ(orphanSessionPath("meeting:1_a-b"), "/api/meeting/orphans/meeting:1_a-b/recover");
    // The path builder checks the id itself, so a value such as "../x" throws before it can become
    // part of a route.
    EXPECT_THROW(orphanSessionPath("../x"), HelperError);
}

TEST(CaptureRecoveryValues, EachRecoverAnswerHasOneOutcome) {
    // Success needs the boolean true: the text "true" with a 202 is a failure. The answers to 409
    // and 404 are fixed sentences that ignore the server's error text, while 503 shows the error
    // but not a reason. Other failures show the error or the reason, and with neither, the status
    // number.
    const struct {
        int status;
        json body;
        CaptureOutcome outcome;
    } cases[] = {
        {202, {{"accepted", true}}, {true, "Recovery started"}},
        {200, {{"alreadySaved", true}}, {true, "Already saved"}},
        {409, {{"error", "busy"}}, {false, "Recovery already in progress for this capture."}},
        {404, {{"error", "gone"}}, {false, "No quarantined audio for this capture. Session files were not deleted."}},
        {503, {{"error", "Slot taken"}}, {false, "Slot taken"}},
        {503, {{"reason", "r"}}, {false, "Server is busy with another recovery. Wait, then retry."}},
        {202, {{"accepted", "true"}, {"error", "odd"}}, {false, "odd"}},
        {202, {{"reason", "queued elsewhere"}}, {false, "queued elsewhere"}},
        {202, json::object(), {false, "Recovery failed (202)"}},
        {200, {{"alreadySaved", false}}, {false, "Recovery failed (200)"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(orphanRecoverOutcome({testCase.status, testCase.body}), testCase.outcome)
            << testCase.status << " " << testCase.body.dump();
    }
}

TEST(CaptureRecoveryValues, EachSaveAnswerHasOneOutcome) {
    // A save succeeds on a text filename or on alreadySaved, so a filename of 3 fails even with
    // status 200. Unlike recovery, a 404 here does show the server's error text. Its reason is
    // still ignored, though a 500 does show one.
    const struct {
        int status;
        json body;
        CaptureOutcome outcome;
    } cases[] = {
        {200, {{"filename", "2024-05-01-standup.md"}}, {true, "Saved capture as a meeting."}},
        {200, {{"alreadySaved", true}}, {true, "Already saved"}},
        {200, {{"filename", 3}}, {false, "Save failed (200)"}},
        {409, json::object(), {false, "Save already in progress for this capture."}},
        {404, {{"error", "No chunks"}}, {false, "No chunks"}},
        {404, {{"reason", "r"}}, {false, "No transcript for this capture. Session files were not deleted."}},
        {500, {{"reason", "disk full"}}, {false, "disk full"}},
        {500, json::object(), {false, "Save failed (500)"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(strandedSaveOutcome({testCase.status, testCase.body}), testCase.outcome)
            << testCase.status << " " << testCase.body.dump();
    }
}

TEST(CaptureRecoveryValues, BatchMessagesSayWhatStartedWhatFailedAndThatNothingWasDeleted) {
    // The three values are the started count, the skipped count and the ids that failed. A single
    // failure switches to the "Recovered" sentence. Skipped captures are mentioned only when
    // nothing started and nothing failed, so {3, 1, {}} says nothing of the one skipped.
    EXPECT_EQ(recoverAllMessage({1, 0, {}}), "Started recovery for 1 capture.");
    EXPECT_EQ(recoverAllMessage({3, 1, {}}), "Started recovery for 3 capture(s).");
    EXPECT_EQ(recoverAllMessage({0, 2, {}}), "No recovery started: 2 capture(s) already saved or being recovered.");
    EXPECT_EQ(recoverAllMessage({1, 0, {"a"}}), "Recovered 1. 1 failed. Session files were not deleted.");
    EXPECT_EQ(recoverAllMessage({0, 0, {"a", "b"}}), "Recovered 0. 2 failed. Session files were not deleted.");
    // The position names the capture that was not started: one was recovered, so the batch stopped
    // before number 2.
    EXPECT_EQ(recoverAllStoppedMessage({1, 0, {}}, 2, 3, "Timed out waiting for a recovery slot."),
              "Recovered 1. Stopped before capture 2 of 3: Timed out waiting for a recovery slot. Session files were "
              "not deleted.");
    EXPECT_EQ(strandedSaveAllMessage(1, 0), "Saved 1 capture as a meeting.");
    EXPECT_EQ(strandedSaveAllMessage(0, 0), "Saved 0 captures as meetings.");
    EXPECT_EQ(strandedSaveAllMessage(2, 1), "Saved 2. 1 failed. Session files were not deleted.");
}

class CaptureRecoveryCommands : public MeetingServerTest {
protected:
    // List answers in the order the helper reads them; the last one keeps answering.
    void listAnswers(const std::vector<json>& lists) const {
        json rules = json::array();
        // A rule scripted later answers before an earlier one, so the lists are pushed in reverse.
        // Lists A, B, C become the rules C, B once, A once, and are read as A, B, then C from
        // there on. Testing the index before lowering it ends the loop at zero without wrapping
        // the unsigned value.
        for (std::size_t index = lists.size(); index-- > 0;) {
            json rule{{"path", "/api/meeting/orphans"}, {"json", lists[index]}};
            if (index + 1 < lists.size()) rule["times"] = 1;
            rules.push_back(rule);
        }
        server.script(rules);
    }
    // Five chunk files put each id above the threshold of two. Ids in `recovering` occupy the
    // slot, and may do so with no items listed, which describes a busy server with nothing left to
    // recover.
    static json recoverable(const std::vector<std::string>& ids, const json& recovering = json::array()) {
        json items = json::array();
        for (const auto& id : ids) items.push_back({{"sessionId", id}, {"chunkFiles", 5}});
        return {{"items", items}, {"recovering", recovering}};
    }
};

TEST_F(CaptureRecoveryCommands, SingleCommandsRefuseAMissingOrInvalidSessionBeforeTheirRoute) {
    // A missing option, a blank value and a value that looks like another option are all treated
    // as no session.
    for (const Arguments& args :
         {Arguments{"meeting-orphan-recover"}, Arguments{"meeting-orphan-recover", "--session", " \n"},
          Arguments{"meeting-stranded-save", "--session", "--other"}}) {
        EXPECT_EQ(run(args)["message"], "--session is required") << args.back();
    }
    // The save case has to run first: requests add up over the test, and the recover case below
    // leaves a health probe that would spoil the check for none.
    EXPECT_EQ(run({"meeting-stranded-save", "--session", "a/b"})["message"], "Invalid capture id");
    EXPECT_TRUE(requestsTo("/api/health").empty()) << "save checks the id before it reads the token";
    EXPECT_EQ(run({"meeting-orphan-recover", "--session", std::string(97, 'a')})["message"], "Invalid capture id");
    EXPECT_EQ(requestsTo("/api/health").size(), 1u) << "recover checks the id after the token's health probe";
    EXPECT_TRUE(requestsTo("/api/meeting/save").empty());
}

TEST_F(CaptureRecoveryCommands, SingleCommandsPostTheCaptureAndReplyWithTheServersAnswer) {
    answerOnce(kCaptureRecoverPath, {{"status", 202}, {"json", {{"accepted", true}, {"sessionId", "meeting_a"}}}});
    // The id is trimmed before it is checked and placed in the path; otherwise the space and line
    // break would make it invalid.
    json reply = run({"meeting-orphan-recover", "--session", " meeting_a\n"});
    EXPECT_EQ(reply["message"], "Recovery started");
    EXPECT_EQ(reply["details"], (json{{"accepted", true}, {"sessionId", "meeting_a"}}));
    const json recover = requestsTo(kCaptureRecoverPath);
    ASSERT_EQ(recover.size(), 1u);
    EXPECT_EQ(recover[0]["method"], "POST");
    // Recovery names the capture in the path alone and posts an empty object, whereas save posts
    // to one fixed path and carries the id in the body.
    EXPECT_EQ(recover[0]["body"], "{}");
    EXPECT_EQ(recover[0]["headers"]["x-kiv-token"], kMeetingToken);

    answerOnce(kCaptureRecoverPath, {{"status", 503}, {"json", {{"error", "Another recovery runs"}}}});
    EXPECT_EQ(run({"meeting-orphan-recover", "--session", "meeting_a"})["message"], "Another recovery runs");

    answerOnce("/api/meeting/save", {{"json", {{"filename", "standup.md"}}}});
    reply = run({"meeting-stranded-save", "--session", "meeting:live"});
    EXPECT_EQ(reply["message"], "Saved capture as a meeting.");
    EXPECT_EQ(requestsTo("/api/meeting/save")[0]["body"], R"({"sessionId":"meeting:live"})");
    answerOnce("/api/meeting/save", {{"status", 404}, {"json", json::object()}});
    EXPECT_EQ(run({"meeting-stranded-save", "--session", "meeting:live"})["message"],
              "No transcript for this capture. Session files were not deleted.");
}

TEST_F(CaptureRecoveryCommands, SaveAllSavesEveryCaptureThatCanBeSavedAndNamesTheFailures) {
    // Only meeting_s1 and meeting_s3 can be saved: the first through its two chunks, the third
    // because the server says so without giving a count. meeting_s4 has four chunks, but its
    // explicit false wins.
    listAnswers({{{"stranded",
                   {{{"sessionId", "meeting_s1"}, {"chunks", 2}},
                    {{"sessionId", "meeting_s2"}, {"chunks", 0}},
                    {{"sessionId", "meeting_s3"}, {"canSave", true}},
                    {{"sessionId", "meeting_s4"}, {"chunks", 4}, {"canSave", false}}}}}});
    // The success rule comes last and applies once, so it answers meeting_s1; meeting_s3 then
    // falls through to the 500.
    server.script(json::array({{{"path", "/api/meeting/save"}, {"status", 500}, {"json", json::object()}},
                               {{"path", "/api/meeting/save"}, {"times", 1}, {"json", {{"filename", "s1.md"}}}}}));
    const json reply = run({"meeting-stranded-save-all"});
    // A partial failure still replies ok, so a caller has to look at the failed ids to notice it.
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"], "Saved 1. 1 failed. Session files were not deleted.");
    EXPECT_EQ(reply["details"], (json{{"saved", 1}, {"failed", {"meeting_s3"}}}));
    const json saves = requestsTo("/api/meeting/save");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0]["body"], R"({"sessionId":"meeting_s1"})");
    EXPECT_EQ(saves[1]["body"], R"({"sessionId":"meeting_s3"})");

    // A list in which no capture can be saved gets the same reply as having none, and needs no
    // save call.
    listAnswers({{{"stranded", {{{"sessionId", "meeting_s2"}, {"chunks", 0}}}}}});
    EXPECT_EQ(run({"meeting-stranded-save-all"})["message"], "No still-live captures");
}

// The batch in this process, on a clock that moves only when the helper sleeps. `napSeconds` is
// added to every pause, so a wait that never frees its slot reaches its limit in a few polls.
class RecoverAllBatch : public CaptureRecoveryCommands {
protected:
    class NappingClock : public ManualHelperClock {
    public:
        double napSeconds = 0;
        void sleep(double seconds) const override { ManualHelperClock::sleep(seconds + napSeconds); }
    };

    // Runs the batch with both output streams captured: the JSON reply comes from standard output
    // and the progress lines from standard error. A test must set its list answers and
    // `napSeconds` before calling this.
    json runBatch() {
        KivControlHelper helper(server.helperEnvironment(home), clock);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        emitMeetingOrphanRecoverAll(helper);
        // Fetched before the parse, so the progress text is stored and that capture ended even if
        // the reply turns out not to be valid JSON.
        progress = ::testing::internal::GetCapturedStderr();
        return json::parse(::testing::internal::GetCapturedStdout());
    }

    NappingClock clock;
    std::string progress;
};

TEST_F(RecoverAllBatch, AWaitThatFailsBeforeTheSecondCaptureStillReportsTheFirst) {
    // Two pauses move the clock at least 1400 seconds, past the 20-minute limit of 1200.
    clock.napSeconds = 700;
    // The first list offers three captures and a free slot. The second shows the slot free again
    // after meeting_a was accepted. The third keeps answering with another capture in the slot, so
    // the wait before capture 2 runs out.
    listAnswers({recoverable({"meeting_a", "meeting_b", "meeting_c"}), recoverable({}),
                 recoverable({}, {"meeting_elsewhere"})});
    answerOnce(kCaptureRecoverPath, {{"status", 202}, {"json", {{"accepted", true}}}});
    const json reply = runBatch();
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["message"],
              "Recovered 1. Stopped before capture 2 of 3: Timed out waiting for a recovery slot. Session files were "
              "not deleted.");
    // The captures never reached, meeting_b and meeting_c, are neither skipped nor failed; only
    // the message tells that the batch stopped early.
    EXPECT_EQ(reply["details"], (json{{"recovered", 1}, {"skipped", 0}, {"failed", json::array()}}));
    EXPECT_EQ(requestsTo(kCaptureRecoverPath).size(), 1u);
    EXPECT_TRUE(requestsTo("/api/meeting/orphans/meeting_b/recover").empty());
    EXPECT_NE(progress.find("Recovering 1 of 3\u2026\nWaiting before capture 2 of 3\u2026\n"), std::string::npos)
        << progress;
}

TEST_F(RecoverAllBatch, ABatchAllAlreadySavedStartsNothingAndSaysSo) {
    listAnswers({recoverable({"meeting_a", "meeting_b"})});
    // An already saved capture is a success for the single command, but the batch counts it as
    // skipped because no recovery was started for it.
    server.script(
        json::array({{{"path", "/api/meeting/orphans/meeting_a/recover"}, {"json", {{"alreadySaved", true}}}},
                     {{"path", "/api/meeting/orphans/meeting_b/recover"}, {"json", {{"alreadySaved", true}}}}}));
    const json reply = runBatch();
    EXPECT_EQ(reply["message"], "No recovery started: 2 capture(s) already saved or being recovered.");
    EXPECT_EQ(reply["details"], (json{{"recovered", 0}, {"skipped", 2}, {"failed", json::array()}}));
    EXPECT_EQ(clock.sleeps(), 0) << "a free slot is never waited for";
}

TEST_F(RecoverAllBatch, WaitsForARunningRecoveryFirstAndCountsABusyCaptureAsSkipped) {
    const json busy = recoverable({"meeting_a", "meeting_b"}, {"meeting_x"});
    // The first list shows meeting_x in the slot, and the second still does, which costs the one
    // sleep. The third frees the slot, so meeting_a is tried and its 409 counts as skipped.
    // meeting_b then gets a 500 and counts as failed.
    listAnswers({busy, busy, recoverable({"meeting_a", "meeting_b"}), recoverable({})});
    server.script(json::array({{{"path", kCaptureRecoverPath}, {"status", 409}, {"json", json::object()}},
                               {{"path", "/api/meeting/orphans/meeting_b/recover"}, {"status", 500}}}));
    const json reply = runBatch();
    // Once something has failed, the message leaves out the skipped capture; only the details
    // still show it.
    EXPECT_EQ(reply["message"], "Recovered 0. 1 failed. Session files were not deleted.");
    EXPECT_EQ(reply["details"], (json{{"recovered", 0}, {"skipped", 1}, {"failed", {"meeting_b"}}}));
    EXPECT_EQ(clock.sleeps(), 1);
    // Position 0 means that the waiting line is the very first progress written, ahead of any
    // "Recovering" line.
    EXPECT_EQ(progress.find("Waiting for the current recovery to finish\u2026\n"), 0u) << progress;
}

TEST_F(RecoverAllBatch, AnAcceptedCaptureThatNeverLeavesTheSlotCountsAsRecoveredAndFailed) {
    clock.napSeconds = 700;
    // The second list keeps answering with meeting_a in the slot. The 202 has already counted it
    // as recovered, and the wait that then runs out adds it to the failed ids, so one capture
    // appears in both.
    listAnswers({recoverable({"meeting_a"}), recoverable({}, {"meeting_a"})});
    answerOnce(kCaptureRecoverPath, {{"status", 202}, {"json", {{"accepted", true}}}});
    const json reply = runBatch();
    EXPECT_EQ(reply["message"], "Recovered 1. 1 failed. Session files were not deleted.");
    EXPECT_EQ(reply["details"], (json{{"recovered", 1}, {"skipped", 0}, {"failed", {"meeting_a"}}}));
}

TEST_F(RecoverAllBatch, NothingRecoverableCallsNoRecoverRoute) {
    // Each item misses for a different reason: meeting_a was recovered before, and meeting_b has
    // one chunk file where two are needed.
    listAnswers({{{"items",
                   {{{"sessionId", "meeting_a"}, {"chunkFiles", 9}, {"recovered", true}},
                    {{"sessionId", "meeting_b"}, {"chunkFiles", 1}}}}}});
    const json reply = runBatch();
    EXPECT_EQ(reply["message"], "No recoverable captures");
    EXPECT_EQ(reply["details"], (json{{"recovered", 0}, {"skipped", 0}, {"failed", json::array()}}));
    EXPECT_TRUE(requestsTo(kCaptureRecoverPath).empty());
}

TEST_F(CaptureRecoveryCommands, ASlotWaitWithNoTimeLeftTimesOutEvenWhenTheSlotIsFree) {
    listAnswers({recoverable({})});
    // No manual clock is needed here: with a limit of 0 the wait ends at once. The elapsed limit
    // wins over the free slot that the list would report.
    const KivControlHelper helper(server.helperEnvironment(home));
    EXPECT_EQ(helperErrorOf([&] { waitForOrphanSlot(helper, std::nullopt, 0, "Waiting"); }),
              "Timed out waiting for a recovery slot.");
}

}  // namespace
