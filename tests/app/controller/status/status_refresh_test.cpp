// The status loop and the status cycle: the first cycle is visible, then quiet ones 12 seconds
// after each has ended; the follow-up loads run in order after a success only; a failure marks
// the server stopped and clears the meeting audio alerts; older answers never undo newer ones.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// The usual answer for a running server. Running has to be true for a cycle to ask for the meeting
// audio at all.
const JSONObject runningServer{{"running", JSONValue(true)}, {"version", "6.30.1"}};
// One session is enough to raise one meeting audio alert.
const JSONArray liveCapture{JSONObject{{"sessionId", "live-1"}, {"state", "reaching"}}};

// Drives status cycles by answering their helper calls in turn: status, the orphaned captures, the
// audio watch while the server runs, and the activity signals when they are due. Each call starts
// after the one before it was answered, so the order of answers matters. With model(true) the loop
// starts cycles by the test clock; with model() the test calls refresh itself.
class StatusRefreshTest : public ControllerFixture {
protected:
    // Runs one whole cycle whose status answer is given, the follow-ups answered as they come.
    void completeCycle(const HelperResult& status) {
        answer("status", status);
        // A failed status ends the cycle, so there are no follow-ups to answer.
        if (!status.succeeded()) return;
        answer("meeting-orphans", ScriptedHelperRunner::success());
        // The audio watch is skipped when the server is not running. Comparing its index with that
        // of this cycle's status call tells a new request from one left by an earlier cycle.
        if (latestCall("meeting-audio-watch") > latestCall("status"))
            answer("meeting-audio-watch", ScriptedHelperRunner::success());
        // Signals loaded less than a minute ago are reused by a quiet cycle, so this call may not
        // have been made either.
        if (latestCall("activity-signals") > latestCall("status"))
            answer("activity-signals", goldenActivitySignals());
    }

    // The app update calls go through the same helper. They are taken out so that the list holds
    // the status cycle's calls in the order they started.
    QStringList statusLoopCalls() const {
        QStringList calls = subcommands();
        calls.removeAll("complete-app-update");
        calls.removeAll("check-app-update");
        return calls;
    }
};

TEST_F(StatusRefreshTest, theFirstCycleIsVisibleAndLoadsTheFollowUpsInOrder) {
    ControllerModel& controller = model(true);
    EXPECT_EQ(helper.callCount(), 0) << "construction waits for no helper";

    // Moving the clock by zero fires what is already due. The first cycle is scheduled by the
    // constructor but does not run inside it.
    clock.advance(0);
    ASSERT_EQ(statusLoopCalls(), QStringList{"status"});
    EXPECT_EQ(helper.request(latestCall("status")).timeoutSeconds, 45);
    EXPECT_TRUE(controller.core().busy());

    answer("status", statusReply(runningServer));
    EXPECT_TRUE(controller.core().status->running);
    EXPECT_EQ(controller.core().status->version, "6.30.1");
    EXPECT_TRUE(controller.core().busy()) << "busy lasts until the follow-ups end";
    answer("meeting-orphans", ScriptedHelperRunner::success({{"items", JSONArray{JSONObject{{"sessionId", "a"}}}}}));
    answer("meeting-audio-watch", ScriptedHelperRunner::success({{"sessions", liveCapture}}));
    answer("activity-signals", goldenActivitySignals());

    // Comparing the whole list proves the order as well as the number of calls.
    EXPECT_EQ(statusLoopCalls(), (QStringList{"status", "meeting-orphans", "meeting-audio-watch", "activity-signals"}));
    EXPECT_EQ(helper.request(latestCall("meeting-orphans")).timeoutSeconds, std::nullopt);
    EXPECT_EQ(helper.request(latestCall("meeting-audio-watch")).timeoutSeconds, 20);
    EXPECT_EQ(helper.request(latestCall("activity-signals")).timeoutSeconds, 45);
    EXPECT_EQ(controller.captureHealth().orphanCaptures->size(), 1);
    EXPECT_EQ(controller.captureHealth().meetingAudio->size(), 1);
    EXPECT_FALSE(controller.core().busy());
}

TEST_F(StatusRefreshTest, laterCyclesAreQuietAndStartTwelveSecondsAfterTheLastOneEnded) {
    ControllerModel& controller = model(true);
    clock.advance(0);
    // The first cycle runs from 0 to 30 seconds. Counted from its start, the next would be overdue
    // already; counted from its end, it is due at 42. So nothing starts at 41.9 and the second
    // status call comes at 42.
    clock.advance(30);  // a slow first status run
    completeCycle(statusReply(runningServer));

    clock.advance(11.9);
    EXPECT_EQ(callsOf("status"), 1);
    clock.advance(0.1);
    ASSERT_EQ(callsOf("status"), 2);
    EXPECT_FALSE(controller.core().busy()) << "only the first cycle is visible";

    // A failed status has no follow-ups, so this cycle ends with the answer and the next 12
    // seconds count from here.
    answer("status", refusal("Helper exploded."));
    EXPECT_FALSE(controller.core().error.get()) << "a quiet cycle shows no error";
    clock.advance(12);
    EXPECT_EQ(callsOf("status"), 3) << "the loop goes on after a failure";
}

TEST_F(StatusRefreshTest, aFailedCycleMarksTheServerStoppedAndClearsTheMeetingAudioAlerts) {
    ControllerModel& controller = model();
    controller.statusRefresh().refresh(true);
    completeCycle(statusReply(runningServer));
    ASSERT_TRUE(controller.captureHealth().meetingAudio->isEmpty());
    // The second cycle is answered step by step because completeCycle answers the audio watch with
    // no sessions, and this test needs an alert that can be cleared.
    controller.statusRefresh().refresh(true);
    answer("status", statusReply(runningServer));
    answer("meeting-orphans", ScriptedHelperRunner::success());
    answer("meeting-audio-watch", ScriptedHelperRunner::success({{"sessions", liveCapture}}));
    answer("activity-signals", goldenActivitySignals());
    ASSERT_EQ(controller.captureHealth().meetingAudio->size(), 1);
    // Both values are read just before the failing cycle, so that the checks below measure what
    // that cycle alone did.
    const qsizetype callsBefore = helper.callCount();
    const quint64 generationBefore = controller.captureHealth().meetingAudioGeneration();

    // The refresh is a visible one, because a quiet failure would leave the error empty.
    controller.statusRefresh().refresh(false);
    answer("status", HelperClientError::timedOut());

    EXPECT_FALSE(controller.core().status->running);
    EXPECT_EQ(controller.core().status->version, "6.30.1") << "the other fields keep their last values";
    EXPECT_TRUE(controller.captureHealth().meetingAudio->isEmpty());
    // Clearing the alerts also moves the generation on; an empty list alone would not pass.
    EXPECT_GT(controller.captureHealth().meetingAudioGeneration(), generationBefore);
    // The one additional call is the failing status call itself.
    EXPECT_EQ(helper.callCount(), callsBefore + 1) << "no follow-up after a failure";
    EXPECT_EQ(controller.core().error.get(), HelperClientError::timedOut().errorDescription());
    EXPECT_FALSE(controller.core().busy());
}

TEST_F(StatusRefreshTest, onlyAVisibleCycleWritesOrClearsTheError) {
    ControllerModel& controller = model();
    answerFollowUpsAutomatically();
    struct Step {
        bool quiet;
        bool succeeds;
        std::optional<QString> errorAfter;
    };
    // The steps share one model, so each starts with the error left by the one before: a quiet
    // failure writes none, a visible one sets it, a quiet success keeps it and a visible success
    // clears it.
    const Step steps[] = {
        {true, false, std::nullopt},
        {false, false, "Server stopped."},
        {true, true, "Server stopped."},  // a quiet success leaves the old error visible
        {false, true, std::nullopt},
    };
    for (const Step& step : steps) {
        bool ended = false;
        controller.statusRefresh().refresh(step.quiet, [&] { ended = true; });
        answer("status", step.succeeds ? statusReply(runningServer) : refusal("Server stopped."));
        ASSERT_TRUE(processEventsUntil([&] { return ended; }));
        EXPECT_EQ(controller.core().error.get(), step.errorAfter) << "quiet " << step.quiet << " ok " << step.succeeds;
    }
}

TEST_F(StatusRefreshTest, anOlderAnswerArrivingAfterANewerOneIsDropped) {
    ControllerModel& controller = model();
    answerFollowUpsAutomatically();
    controller.statusRefresh().refresh(true);
    const qsizetype older = latestCall("status");
    controller.statusRefresh().refresh(false);
    const qsizetype newer = latestCall("status");

    // The answers are given in reverse order of their start. If the older refusal were applied
    // after this one, it would mark a running server as stopped.
    helper.complete(newer, statusReply(runningServer));
    helper.complete(older, refusal("Server stopped."));

    EXPECT_TRUE(controller.core().status->running);
    EXPECT_FALSE(controller.core().error.get());
    ASSERT_TRUE(processEventsUntil([&] { return !controller.core().busy(); }));
    EXPECT_EQ(callsOf("meeting-orphans"), 1) << "the dropped answer starts no follow-ups";
}

TEST_F(StatusRefreshTest, answersThatArriveInStartOrderAreAllApplied) {
    ControllerModel& controller = model();
    answerFollowUpsAutomatically();
    controller.statusRefresh().refresh(true);
    const qsizetype first = latestCall("status");
    // The second cycle starts while the first is still unanswered. Overlap alone is no reason to
    // drop an answer: the first is still applied, because no newer one has come in before it.
    controller.statusRefresh().refresh(true);
    helper.complete(first, statusReply(runningServer));
    EXPECT_TRUE(controller.core().status->running);
    // This goes to the latest status call, which is the second cycle's.
    answer("status", refusal("Server stopped."));
    EXPECT_FALSE(controller.core().status->running);
}

TEST_F(StatusRefreshTest, theAudioWatchAsksOnlyWhileTheServerRunsAndDropsAnswersOvertakenByAFailure) {
    ControllerModel& controller = model();
    controller.statusRefresh().refresh(true);
    // With the server stopped the cycle goes from the orphaned captures straight to the activity
    // signals.
    answer("status", statusReply({{"running", JSONValue(false)}}));
    answer("meeting-orphans", ScriptedHelperRunner::success());
    EXPECT_EQ(callsOf("meeting-audio-watch"), 0);
    answer("activity-signals", goldenActivitySignals());

    controller.statusRefresh().refresh(true);
    answer("status", statusReply(runningServer));
    answer("meeting-orphans", ScriptedHelperRunner::success());
    // The index is kept so that this request can be answered after a newer cycle has made its own
    // calls.
    const qsizetype watch = latestCall("meeting-audio-watch");
    ASSERT_GE(watch, 0);
    controller.statusRefresh().refresh(true);
    answer("status", refusal("Server stopped."));
    // The late answer lists a live session. Applied now, it would show an alert for a server
    // already known to be stopped.
    helper.complete(watch, ScriptedHelperRunner::success({{"sessions", liveCapture}}));
    EXPECT_TRUE(controller.captureHealth().meetingAudio->isEmpty());
    // The overtaken answer is dropped without a line in the log.
    EXPECT_TRUE(desktop.log.lines.isEmpty());
}

TEST_F(StatusRefreshTest, failedCaptureLoadsAreQuietAndKeepWhatIsStillTrue) {
    ControllerModel& controller = model();
    const JSONArray oneCapture{JSONObject{{"sessionId", "a"}, {"state", "reaching"}}};
    struct Step {
        qint64 unsavedCaptures;
        bool loadsSucceed;
        qsizetype orphansAfter;
        qsizetype audioAfter;
    };
    // With both loads working there is one row in each list. When they fail while the status still
    // counts 2 unsaved captures, the orphan row stays and the audio alert goes. When the status
    // counts 0, the orphan row goes too, although its own load failed.
    const Step steps[] = {{2, true, 1, 1}, {2, false, 1, 0}, {0, false, 0, 0}};
    for (const Step& step : steps) {
        clock.advance(60);  // the activity signals are due again
        controller.statusRefresh().refresh(true);
        answer("status", statusReply({{"running", JSONValue(true)}, {"unsavedCaptures", JSONValue(step.unsavedCaptures)}}));
        const HelperResult failure = HelperClientError::timedOut();
        answer("meeting-orphans", step.loadsSucceed ? ScriptedHelperRunner::success({{"items", oneCapture}}) : failure);
        answer("meeting-audio-watch",
               step.loadsSucceed ? ScriptedHelperRunner::success({{"sessions", oneCapture}}) : failure);
        answer("activity-signals", step.loadsSucceed ? goldenActivitySignals() : failure);
        EXPECT_EQ(controller.captureHealth().orphanCaptures->size(), step.orphansAfter);
        EXPECT_EQ(controller.captureHealth().meetingAudio->size(), step.audioAfter);
    }
    EXPECT_FALSE(controller.core().error.get());
    EXPECT_TRUE(controller.activitySignals().activitySignals.get()) << "the last signals stay";
    // The failure of the signals has its own field, so the old signals stay on show beside it and
    // the general error stays empty.
    EXPECT_EQ(controller.activitySignals().activitySignalsError.get(), HelperClientError::timedOut().errorDescription());
    EXPECT_TRUE(desktop.log.lines.contains("meeting-audio: check failed: " + HelperClientError::timedOut().errorDescription()));
}

TEST_F(StatusRefreshTest, activitySignalsAreForcedByVisibleCyclesAndOtherwiseReusedForAMinute) {
    ControllerModel& controller = model();
    answerFollowUpsAutomatically();
    struct Step {
        double advance;
        bool quiet;
        int signalLoads;
    };
    // The first load is at 0 seconds, and at 59.9 it is reused. The visible cycle at that same
    // moment forces a second load, from which the minute counts anew: 30 seconds later it is
    // reused, and after 60 a third load runs.
    const Step steps[] = {{0, true, 1}, {59.9, true, 1}, {0, false, 2}, {30, true, 2}, {30, true, 3}};
    for (const Step& step : steps) {
        clock.advance(step.advance);
        bool ended = false;
        controller.statusRefresh().refresh(step.quiet, [&] { ended = true; });
        answer("status", statusReply(runningServer));
        ASSERT_TRUE(processEventsUntil([&] { return ended; }));
        EXPECT_EQ(callsOf("activity-signals"), step.signalLoads) << "after " << callsOf("status") << " cycles";
    }
}

TEST_F(StatusRefreshTest, noHelperRunsOnceTheModelIsGone) {
    model(true);
    clock.advance(0);
    // The status call is left unanswered so that destroying the model has a running helper to
    // stop.
    const qsizetype status = latestCall("status");
    destroyModel();
    EXPECT_TRUE(helper.isCancelled(status)) << "the loop's waiting helper is stopped";
    const qsizetype callsBefore = helper.callCount();
    // At 12 seconds apart, 120 seconds would be room for ten more cycles if a timer had outlived
    // the model.
    clock.advance(120);
    // Work already queued in the event loop gets its chance to run too, since a call made from
    // there would not show up by moving the clock.
    processPendingEvents();
    EXPECT_EQ(helper.callCount(), callsBefore);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
