// The operation runner: one operation at a time, its starting line and progress, the outcome as
// notice, error or meetings library guidance, the status found in the reply, the version flags of
// doctor and report, the report on the clipboard, and the quiet refresh that ends every operation.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Each test starts an operation, answers its recorded helper call by subcommand, then answers the
// status call of the closing refresh. The operation stays busy until that refresh has ended, so a
// test that runs a second operation on the same model has to finish the first one's refresh before
// it.
class OperationRunnerTest : public ControllerFixture {
protected:
    // The closing refresh also makes follow-up calls and stays busy until they end. With those
    // answered automatically, a test has to answer the status call alone.
    OperationRunnerTest() { answerFollowUpsAutomatically(); }

    // Lets the closing refresh finish with the server running.
    void finishClosingRefresh() {
        // An ASSERT in this helper leaves the helper and not the test, so after a timeout here the
        // calling test still goes on to its own checks.
        answer("status", statusReply({{"running", JSONValue(true)}}));
        ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    }

    OperationRunner& operations() { return model().operations(); }
    CoreState& core() { return model().core(); }
};

TEST_F(OperationRunnerTest, announcesTheCommandThenFollowsItsProgressAndClearsTheLineAtTheEnd) {
    // Both are seeded so that the checks below prove the start cleared them, and not that they
    // were empty all along.
    core().notice.set(QStringLiteral("old notice"));
    core().error.set(QStringLiteral("old error"));
    operations().perform("set-operations-dir", {"/srv/meetings"});

    EXPECT_TRUE(core().busy());
    // The line is made from the command with its hyphens turned into spaces: "set-operations-dir"
    // becomes "set operations dir", closed by a single ellipsis character.
    EXPECT_EQ(core().operationProgress.get(), QStringLiteral("Starting set operations dir\u2026"));
    EXPECT_FALSE(core().notice.get());
    EXPECT_FALSE(core().error.get());
    const qsizetype call = latestCall("set-operations-dir");
    EXPECT_EQ(helper.request(call).arguments, (QStringList{"set-operations-dir", "/srv/meetings"}));
    // An operation's request carries no time limit, unlike the status call with its 45 seconds.
    EXPECT_EQ(helper.request(call).timeoutSeconds, std::nullopt);

    // Two lines are sent because the later one has to replace the earlier one, not be added to it.
    helper.sendProgress(call, "Checking folder");
    helper.sendProgress(call, "Restarting server");
    EXPECT_EQ(core().operationProgress.get(), "Restarting server");
    helper.complete(call, ScriptedHelperRunner::success({}, "Meetings library set"));
    EXPECT_TRUE(core().busy()) << "busy until the closing refresh has ended";
    finishClosingRefresh();
    EXPECT_FALSE(core().operationProgress.get());
    EXPECT_EQ(core().notice.get(), "Meetings library set");
}

TEST_F(OperationRunnerTest, aSecondOperationWhileOneRunsDoesNothingAtAll) {
    operations().installCurrentRelease();
    helper.sendProgress(latestCall("install"), "Downloading");
    // Had this restart begun, it would have replaced "Downloading" with its own starting line, so
    // the progress check below catches even a half-started operation.
    operations().perform("restart");
    EXPECT_EQ(callsOf("restart"), 0);
    EXPECT_EQ(core().operationProgress.get(), "Downloading");
    EXPECT_EQ(helper.request(latestCall("install")).arguments, (QStringList{"install", "--version", "latest"}));
}

TEST_F(OperationRunnerTest, aVisibleRefreshEndingDuringAnOperationDoesNotLetASecondOneStart) {
    operations().installLatestManagedFromLegacy();
    EXPECT_EQ(helper.request(latestCall("adopt")).arguments, (QStringList{"adopt", "--version", "latest"}));
    bool refreshEnded = false;
    // A visible refresh shows as busy too. Its end must take back its own share of busy and not
    // the share of the operation that is still running.
    model().statusRefresh().refresh(false, [&] { refreshEnded = true; });
    // This status call belongs to the refresh above: the adopt call is still unanswered, so its
    // closing refresh has not begun.
    answer("status", statusReply({{"running", JSONValue(true)}}));
    ASSERT_TRUE(processEventsUntil([&] { return refreshEnded; }));

    EXPECT_TRUE(core().busy());
    operations().perform("restart");
    EXPECT_EQ(callsOf("restart"), 0);

    answer("adopt", ScriptedHelperRunner::success({}, "Adopted"));
    finishClosingRefresh();
    operations().perform("restart");
    // The count is one and not two: the restart tried during the adoption was dropped, not queued
    // to run later.
    EXPECT_EQ(callsOf("restart"), 1);
}

TEST_F(OperationRunnerTest, onlyDoctorAndReportCarryTheAppVersion) {
    struct Case {
        const char* command;
        QStringList arguments;
    };
    // The doctor-lite row fails if the command is matched by its prefix, and the install row shows
    // that other commands go out bare.
    const Case cases[] = {
        {"doctor", {"doctor", "--current-version", "1.4.2", "--current-build", "512"}},
        {"report", {"report", "--current-version", "1.4.2", "--current-build", "512"}},
        {"install", {"install"}},
        {"doctor-lite", {"doctor-lite"}},
    };
    for (const Case& c : cases) {
        operations().perform(c.command);
        EXPECT_EQ(helper.request(latestCall(c.command)).arguments, c.arguments);
        // A refusal is enough to end the operation, because the closing refresh follows failures
        // as well as successes.
        answer(c.command, refusal("No."));
        finishClosingRefresh();
    }
}

// The helper's refusal while the minute's recovery check holds the operation lock for a moment.
const QString kLockHeld =
    "Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper exits.";

// A click that meets the lock waits for it: the same command runs again once it may be free, and
// the user reads only how it went, never the helper's word about the lock.
TEST_F(OperationRunnerTest, aCommandRefusedForTheLockRunsAgainOnceItIsFree) {
    operations().perform("start");
    answer("start", refusal(kLockHeld));
    // The operation stays busy through the wait, which keeps another one from starting between the
    // refusal and the second try.
    EXPECT_TRUE(core().busy());
    EXPECT_FALSE(core().error.get()) << "the lock reached the user";
    EXPECT_EQ(core().operationProgress.get(), "Waiting for another change to the Kiv server to finish\u2026");
    EXPECT_EQ(callsOf("start"), 1) << "run again before the lock could be free";

    // The retry hangs on the test clock, so nothing runs again until it is moved by the full retry
    // interval.
    clock.advance(OperationRunner::lockRetrySeconds);
    ASSERT_EQ(callsOf("start"), 2);
    EXPECT_EQ(helper.request(latestCall("start")).arguments, QStringList{"start"});
    answer("start", ScriptedHelperRunner::success({}, "Kiv server started and verified"));
    finishClosingRefresh();
    EXPECT_EQ(core().notice.get(), "Kiv server started and verified");
    EXPECT_FALSE(core().error.get());
}

// A notice tells of the state its operation left the server in. A later status that finds the
// server in another state (a change made in a terminal, the server removed outside the app)
// withdraws it; one in the same state leaves it, and so does the state the operation itself moved
// through.
TEST_F(OperationRunnerTest, aNoticeGoesOnceAStatusFindsTheServerInAnotherState) {
    // The server starts out as stopped, so that the operation's own step to managedHealthy is a
    // real change of state that the notice has to survive.
    core().status.set(ServerStatus::decode({{"runtimeState", "stopped"}}));
    const QString started = QStringLiteral("Kiv server started and verified");
    // Runs a quiet refresh whose answer differs only in the runtime state, the value by which the
    // notice stays or goes.
    auto refreshIn = [&](const QString& state) {
        model().statusRefresh().refresh(true);
        answer("status", statusReply({{"running", JSONValue(true)}, {"runtimeState", state}}));
    };
    // The second round starts from the managedDegraded state the first one left, so the operation
    // again moves the server to managedHealthy before the notice is tested.
    for (const QString& later : {QStringLiteral("managedDegraded"), QStringLiteral("notInstalled")}) {
        operations().perform("start");
        answer("start", ScriptedHelperRunner::success({{"running", JSONValue(true)}, {"runtimeState", "managedHealthy"}},
                                                      started));
        // The closing refresh is answered by hand here because finishClosingRefresh sends a status
        // without a runtimeState, and this test needs the same state as in the reply.
        answer("status", statusReply({{"running", JSONValue(true)}, {"runtimeState", "managedHealthy"}}));
        ASSERT_TRUE(processEventsUntil([&] { return !core().busy(); }));
        EXPECT_EQ(core().notice.get(), started);
        refreshIn("managedHealthy");
        EXPECT_EQ(core().notice.get(), started) << "the same state";
        refreshIn(later);
        EXPECT_FALSE(core().notice.get()) << later.toStdString();
    }

    // A notice that tells of no operation stays.
    core().notice.set(QStringLiteral("Opened Cursor"));
    // The state changes from notInstalled to managedHealthy here. That would withdraw an
    // operation's notice, so the check below shows that this one is not tied to a state.
    refreshIn("managedHealthy");
    EXPECT_EQ(core().notice.get(), "Opened Cursor");
}

// A lock held past the wait reaches the user once, in the user's words; any other refusal at once.
TEST_F(OperationRunnerTest, aLockHeldPastTheWaitIsRefusedInTheUsersWords) {
    operations().perform("stop");
    const double started = clock.uptime();
    // Each round refuses the latest stop call and moves the clock on by one retry interval. The
    // loop ends once an advance brings no new call, which means the runner has given up.
    for (qsizetype calls = 0; callsOf("stop") > calls;) {
        calls = callsOf("stop");
        answer("stop", refusal(kLockHeld));
        clock.advance(OperationRunner::lockRetrySeconds);
    }
    // The last round still moves the clock although no retry follows, hence one retry interval on
    // top of the allowed wait.
    EXPECT_LE(clock.uptime() - started, OperationRunner::lockWaitSeconds + OperationRunner::lockRetrySeconds);
    // More than two calls means the command was retried at least twice before the refusal was
    // shown.
    EXPECT_GT(callsOf("stop"), 2);
    finishClosingRefresh();
    EXPECT_EQ(core().error.get(),
              "Another change to the Kiv server is running, so nothing was changed. Try again once it has finished.");

    operations().perform("restart");
    answer("restart", refusal("The server refused to commit the credentialed maintenance gate."));
    // The clock moves by the whole lock wait, so a retry of this refusal would show up as a second
    // restart call.
    clock.advance(OperationRunner::lockWaitSeconds);
    EXPECT_EQ(callsOf("restart"), 1);
    finishClosingRefresh();
    EXPECT_EQ(core().error.get(), "The server refused to commit the credentialed maintenance gate.");
}

TEST_F(OperationRunnerTest, aReportIsCopiedToTheClipboard) {
    operations().perform("report");
    // The reply's own message is not what the user reads: "Redacted report ready" gives way to a
    // notice that tells of the copy.
    answer("report", ScriptedHelperRunner::success({{"report", "redacted text"}}, "Redacted report ready"));
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"redacted text"});
    EXPECT_EQ(core().notice.get(), "Redacted report copied");
    finishClosingRefresh();
}

// The token's copy lasts until the expiry the helper answered with, and its mark on the panel goes
// with it: a second copy before then lasts its own full time, and a notice that took the mark's
// place is left alone.
TEST_F(OperationRunnerTest, theTokenCopiedNoticeGoesWhenTheCopyExpires) {
    // The expiry is taken from the test clock, 60 seconds ahead, so it falls exactly where
    // clock.advance can reach it.
    auto copyToken = [&] {
        operations().perform("token");
        const QString expiry = clock.now().addSecs(60).toString(Qt::ISODate);
        answer("token", ScriptedHelperRunner::success({{"expiresAt", expiry}}, OperationRunner::tokenCopiedNotice));
        finishClosingRefresh();
        ASSERT_EQ(core().notice.get(), OperationRunner::tokenCopiedNotice);
    };
    copyToken();
    clock.advance(59);
    EXPECT_EQ(core().notice.get(), OperationRunner::tokenCopiedNotice) << "gone before the copy";
    clock.advance(1);
    EXPECT_FALSE(core().notice.get()) << "still shown once the copy expired";

    copyToken();
    // Counted from the first copy, that one expires at 60 seconds and the second, made at 50, at
    // 110. The advance of 59 reaches 109, well past the first expiry, and the mark must still be
    // there; one more second removes it.
    clock.advance(50);
    copyToken();
    clock.advance(59);
    EXPECT_EQ(core().notice.get(), OperationRunner::tokenCopiedNotice) << "the first copy's end took the second's mark";
    clock.advance(1);
    EXPECT_FALSE(core().notice.get());

    copyToken();
    // The expiry of this copy is still pending when another notice replaces the mark. When it
    // comes due, it must clear the token notice and no other.
    core().notice.set(QStringLiteral("Opened Cursor"));
    clock.advance(60);
    EXPECT_EQ(core().notice.get(), "Opened Cursor");
}

TEST_F(OperationRunnerTest, aSuccessfulDoctorReplacesTheRowsAndAFailedOneKeepsThem) {
    operations().perform("doctor");
    // The Token row has a number where its state should be text. Such a row is left out without
    // failing the reply, so two checks in give one row out.
    const JSONArray checks{JSONObject{{"name", "Server"}, {"state", "ok"}, {"detail", "running"}},
                           JSONObject{{"name", "Token"}, {"state", JSONValue(3)}, {"detail", "x"}}};
    answer("doctor", ScriptedHelperRunner::success({{"checks", checks}, {"status", JSONObject{}}}, "Doctor complete"));
    finishClosingRefresh();
    ASSERT_EQ(core().doctorChecks->size(), 1);
    EXPECT_EQ(core().doctorChecks->first().name, "Server");
    EXPECT_EQ(core().notice.get(), "Doctor complete");

    operations().perform("doctor");
    answer("doctor", refusal("Doctor failed."));
    finishClosingRefresh();
    EXPECT_EQ(core().doctorChecks->size(), 1);
    EXPECT_EQ(core().error.get(), "Doctor failed.");
}

TEST_F(OperationRunnerTest, theStatusInAReplyIsAppliedBeforeTheClosingRefresh) {
    struct Case {
        const char* name;
        JSONObject details;
        bool runningAfter;
        std::optional<QString> versionAfter;
    };
    // A status may be nested under "status" or lie among the reply's own keys, and there the
    // presence of "running" decides. With a null value the reply still counts: running becomes
    // false and version "9" is taken. Without the key, version "10" is ignored and "old" stays.
    const Case cases[] = {
        {"nested status", {{"status", JSONObject{{"running", JSONValue(true)}, {"version", "7"}}}}, true, "7"},
        {"status keys", {{"running", JSONValue(true)}, {"version", "8"}}, true, "8"},
        {"null running", {{"running", nullptr}, {"version", "9"}}, false, "9"},
        {"no status", {{"version", "10"}}, false, "old"},
    };
    for (const Case& c : cases) {
        // Each round starts from a server that is not running and has version "old", so values
        // left by the round before cannot satisfy the checks.
        core().status.set(ServerStatus::decode({{"version", "old"}}));
        operations().perform("restart");
        answer("restart", ScriptedHelperRunner::success(c.details, "Restarted"));
        // The closing status call is still unanswered here, so these values can have come only
        // from the operation's reply.
        EXPECT_EQ(core().status->running, c.runningAfter) << c.name;
        EXPECT_EQ(core().status->version, c.versionAfter) << c.name;
        // Calls are numbered in the order they start, so a higher index means the status call was
        // made after the restart.
        EXPECT_TRUE(latestCall("status") > latestCall("restart")) << c.name << ": a quiet refresh follows";
        finishClosingRefresh();
    }
}

TEST_F(OperationRunnerTest, aFailureBecomesTheErrorOrTheMeetingsLibraryGuidance) {
    struct Case {
        const char* command;
        std::optional<QString> error;
        std::optional<QString> guidance;
    };
    const QString reason = "Selected folder is not a Kiv workspace.";
    // The same refusal text is used for both commands, so the command alone decides where it goes:
    // set-operations-dir fills the guidance and leaves the error empty.
    const Case cases[] = {{"set-workdir", reason, std::nullopt}, {"set-operations-dir", std::nullopt, reason}};
    for (const Case& c : cases) {
        // The guidance is emptied by hand so that each round checks what its own command wrote.
        core().meetingLibraryGuidance.set(std::nullopt);
        operations().perform(c.command, {"/srv/x"});
        answer(c.command, refusal(reason));
        // In the second round this also shows that the error from the set-workdir round was
        // cleared when the next operation started.
        EXPECT_EQ(core().error.get(), c.error) << c.command;
        EXPECT_EQ(core().meetingLibraryGuidance.get(), c.guidance) << c.command;
        EXPECT_FALSE(core().notice.get());
        finishClosingRefresh();
        EXPECT_FALSE(core().busy());
    }
}

// The server's raw answers the helper passes on are told as what happened and what to do.
TEST_F(OperationRunnerTest, aRawFailureIsToldInWordsTheUserReads) {
    struct Case {
        const char* command;
        QString raw;
        QString told;
    };
    // The first text is replaced as a whole, while in the second the status code is carried over:
    // "(503)" comes back as "(HTTP 503)".
    const Case cases[] = {
        {"meeting-sync-now", "KIV_SCRIPTS_DIR is not set on the server. Meeting sync cannot run.",
         "The Kiv server has no meeting scripts folder set, so meeting sync cannot run. Open Logs from the Kiv Control "
         "panel to see why."},
        {"restart", "Request failed (503)",
         "The Kiv server could not answer (HTTP 503). Open Logs from the Kiv Control panel, then try again."},
    };
    for (const Case& c : cases) {
        operations().perform(c.command);
        answer(c.command, refusal(c.raw));
        EXPECT_EQ(core().error.get(), c.told) << c.command;
        finishClosingRefresh();
    }
}

TEST_F(OperationRunnerTest, aSuccessFollowUpRunsBeforeTheClosingRefresh) {
    std::function<void()> finishReload;
    // The follow-up is registered for one command and is handed a callback to call when it has
    // ended. Keeping that callback lets the test hold the operation between its reply and its
    // closing refresh.
    operations().addSuccessFollowUp("reset-message-era", [&](std::function<void()> done) { finishReload = done; });
    model().serverSettings().resetMessageEra();
    answer("reset-message-era", ScriptedHelperRunner::success({}, "New era"));
    ASSERT_TRUE(finishReload);
    // No status call yet: the closing refresh waits for the follow-up's callback, so it cannot
    // overlap the reload.
    EXPECT_EQ(callsOf("status"), 0);
    finishReload();
    finishClosingRefresh();
    EXPECT_EQ(callsOf("status"), 1);

    model().serverSettings().resetMessageEra();
    // The function kept from the first run has to be emptied before the reply. Otherwise it would
    // look as if the follow-up had run after the failure.
    finishReload = nullptr;
    answer("reset-message-era", refusal("Server stopped."));
    EXPECT_FALSE(finishReload) << "nothing to reload after a failure";
    finishClosingRefresh();
}

}  // namespace
