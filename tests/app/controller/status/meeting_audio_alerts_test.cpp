// The meeting-audio watch as the user meets it: one notification per stopped capture, replaced when
// its state changes and withdrawn when the audio returns; late and failed answers; and the
// permission check with its hint and its re-ask every 600 seconds while undecided.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// The silence is fixed at 130 seconds, which the row shows in whole minutes as "Stopped 2 min
// ago".
JSONObject alertVerdict(const char* session, const char* state) {
    return JSONObject{{"sessionId", session}, {"state", state}, {"silenceSeconds", JSONValue(130)}};
}

// Fixture for the meeting-audio watch. A test answers a watch load with verdicts and then compares
// the rows on the model, the ledger of notified sessions, and what the fake notifier and the log
// recorded.
class MeetingAudioAlertsTest : public ControllerFixture {
protected:
    // The watch calls the helper only while the server runs, so every test starts from a running
    // one.
    MeetingAudioAlertsTest() { setRunning(true); }

    CaptureHealthState& captures() { return model().captureHealth(); }
    FakeMeetingAudioNotifier& notifier() { return desktop.notifier; }

    void setRunning(bool running) {
        ServerStatus status;
        status.running = running;
        model().core().status.set(status);
    }

    // One watch load answered with these verdicts; true once it has ended.
    bool watchAnswered(const JSONArray& verdicts) {
        // The flag is read right after the answer, so a true result also shows that the load ended
        // without further waiting.
        bool ended = false;
        captures().loadMeetingAudioWatch([&ended] { ended = true; });
        answer("meeting-audio-watch", ScriptedHelperRunner::success({{"sessions", verdicts}}));
        return ended;
    }

    // Posts accumulate over a test, so the list shows both the order of the notifications and any
    // unwanted repeat.
    QStringList postedStates() const {
        QStringList states;
        for (const MeetingAudioWatch& row : desktop.notifier.posts) states.append(row.sessionId + ":" + row.state);
        return states;
    }

    QStringList meetingAudioLog() const { return desktop.log.lines.filter(QStringLiteral("meeting-audio: ")); }
};

TEST_F(MeetingAudioAlertsTest, aStoppedCaptureRaisesOneNotificationReplacedOnChangeAndWithdrawnWhenAudioReturns) {
    ASSERT_TRUE(watchAnswered({alertVerdict("m1", "stopped")}));
    EXPECT_EQ(helper.request(latestCall("meeting-audio-watch")).arguments, QStringList{"meeting-audio-watch"});
    EXPECT_EQ(helper.request(latestCall("meeting-audio-watch")).timeoutSeconds, 20);
    ASSERT_EQ(captures().meetingAudio->size(), 1);
    EXPECT_EQ(captures().meetingAudio->at(0).rowValue(), "Stopped 2 min ago");
    EXPECT_EQ(postedStates(), QStringList{"m1:stopped"});

    // The ledger already holds m1 as stopped, so an unchanged verdict posts nothing.
    watchAnswered({alertVerdict("m1", "stopped")});
    EXPECT_EQ(postedStates(), QStringList{"m1:stopped"}) << "the same alert is not posted twice";

    // The same session in another state is posted again under its own id, giving a second entry.
    watchAnswered({alertVerdict("m1", "paused")});
    EXPECT_EQ(postedStates(), (QStringList{"m1:stopped", "m1:paused"}));

    // A verdict of reaching means the audio is back: the notification is withdrawn, m1 leaves the
    // ledger and the post count stays at 2.
    watchAnswered({alertVerdict("m1", "reaching")});
    EXPECT_EQ(notifier().removals.last(), QStringList{"m1"});
    EXPECT_TRUE(captures().meetingAudioLedger().notified.isEmpty());
    EXPECT_EQ(postedStates().size(), 2);
}

TEST_F(MeetingAudioAlertsTest, whileTheServerIsStoppedNothingRunsAndTheAlertsStay) {
    watchAnswered({alertVerdict("m1", "stopped")});
    const qsizetype calls = helper.callCount();
    // From here the load must end at once without a helper call, and its callback must still run
    // so that whoever waits for it can go on.
    setRunning(false);
    bool ended = false;
    captures().loadMeetingAudioWatch([&ended] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(helper.callCount(), calls);
    // The rows are emptied but the ledger is kept.
    EXPECT_TRUE(captures().meetingAudio->isEmpty());
    EXPECT_EQ(captures().meetingAudioLedger().notified.value("m1"), "stopped");
    // Handling the first answer already called the withdrawal once with nothing to withdraw, so a
    // count of 1 means the stop added none.
    EXPECT_EQ(notifier().removals.size(), 1) << "only the first answer's empty withdrawal";
}

TEST_F(MeetingAudioAlertsTest, anAnswerOvertakenByANewerLoadIsDroppedWhole) {
    captures().loadMeetingAudioWatch([] {});
    // The index is kept because the second load makes this request the outdated one, and it is
    // then answered first.
    const qsizetype older = latestCall("meeting-audio-watch");
    captures().loadMeetingAudioWatch([] {});
    helper.complete(older, ScriptedHelperRunner::success({{"sessions", JSONArray{alertVerdict("old", "stopped")}}}));
    EXPECT_TRUE(captures().meetingAudio->isEmpty());
    EXPECT_TRUE(notifier().posts.isEmpty());
    // The late answer is dropped before the permission step too, not just before the rows and
    // posts.
    EXPECT_EQ(notifier().permissionReads, 0);

    answer("meeting-audio-watch", ScriptedHelperRunner::success({{"sessions", JSONArray{alertVerdict("new", "stopped")}}}));
    EXPECT_EQ(postedStates(), QStringList{"new:stopped"});
}

TEST_F(MeetingAudioAlertsTest, aFailedCheckEmptiesTheRowsOnceLoggedAndKeepsTheLedger) {
    watchAnswered({alertVerdict("m1", "stopped")});
    captures().loadMeetingAudioWatch([] {});
    // A timeout leaves one log line and no error on the model, so a failed background check does
    // not interrupt the user.
    answer("meeting-audio-watch", HelperClientError::timedOut());
    EXPECT_TRUE(captures().meetingAudio->isEmpty());
    EXPECT_EQ(meetingAudioLog(), QStringList{"meeting-audio: check failed: " +
                                             HelperClientError::timedOut().errorDescription()});
    EXPECT_FALSE(model().core().error.get());

    // The ledger survived the failure and still holds m1 as stopped; had it been emptied, this
    // answer would post a second time.
    watchAnswered({alertVerdict("m1", "stopped")});
    EXPECT_EQ(postedStates(), QStringList{"m1:stopped"}) << "the same alert after a failure is not posted again";
}

// Another program answering on the port runs the check too; its failure is logged as the screen
// names that server, not in the helper's "Server stopped".
TEST_F(MeetingAudioAlertsTest, aFailedCheckAgainstAnotherProgramsServerIsLoggedInTheScreensWords) {
    ServerStatus status;
    status.running = true;
    // The status counts as running despite the conflict, which is why the check is sent at all.
    status.ownerConflict = true;
    status.runtimeState = QStringLiteral("ownerConflict");
    model().core().status.set(status);
    captures().loadMeetingAudioWatch([] {});
    answer("meeting-audio-watch", refusal("Server stopped"));
    EXPECT_EQ(meetingAudioLog(), QStringList{"meeting-audio: check failed: Ownership conflict"});
}

TEST_F(MeetingAudioAlertsTest, aReplyWithoutSessionsForgetsEverySessionWithoutWithdrawingOrReadingThePermission) {
    watchAnswered({alertVerdict("m1", "stopped")});
    const int reads = notifier().permissionReads;
    captures().loadMeetingAudioWatch([] {});
    // The sessions field holds text instead of a list. The reply itself succeeded, so unlike a
    // failed check it does clear the ledger.
    answer("meeting-audio-watch", ScriptedHelperRunner::success({{"sessions", JSONValue("none")}}));
    EXPECT_TRUE(captures().meetingAudio->isEmpty());
    EXPECT_TRUE(captures().meetingAudioLedger().notified.isEmpty());
    // The withdrawal is called with an empty list, so a notification already posted for m1 is left
    // standing.
    EXPECT_EQ(notifier().removals.last(), QStringList{});
    EXPECT_EQ(notifier().permissionReads, reads);
}

TEST_F(MeetingAudioAlertsTest, alertsAreOffWhenDeniedOrAuthorizedWithAlertsSwitchedOff) {
    // One permission setting, whether the alerts-off hint shows after it, and the log line that
    // the change writes.
    struct PermissionCase {
        NotificationPermission permission;
        bool offAfter;
        const char* logLine;  // nullptr when nothing changes
    };
    // The order of the rows matters, because a line is logged only when the hint flips. The second
    // row stays off and the last stays on, so neither logs. The alerts switch counts only for the
    // authorized state: provisional with the switch off still reads as on.
    const PermissionCase cases[] = {
        {{NotificationAuthorization::denied, false}, true, "meeting-audio: alerts off authorization=1 alertsOn=false"},
        {{NotificationAuthorization::denied, true}, true, nullptr},
        {{NotificationAuthorization::authorized, true}, false, "meeting-audio: alerts on authorization=2 alertsOn=true"},
        {{NotificationAuthorization::authorized, false}, true, "meeting-audio: alerts off authorization=2 alertsOn=false"},
        {{NotificationAuthorization::provisional, false}, false, "meeting-audio: alerts on authorization=3 alertsOn=false"},
        {{NotificationAuthorization::ephemeral, false}, false, nullptr},
    };
    for (const PermissionCase& c : cases) {
        // Clearing the log first leaves just the line this row causes.
        desktop.log.lines.clear();
        notifier().permission = c.permission;
        // A capture that is reaching raises no alert but is live, and that is enough for the
        // permission to be read.
        watchAnswered({alertVerdict("m1", "reaching")});
        EXPECT_EQ(captures().meetingAlertsOff.get(), c.offAfter) << static_cast<int>(c.permission.authorization);
        EXPECT_EQ(meetingAudioLog(), c.logLine ? QStringList{c.logLine} : QStringList{})
            << static_cast<int>(c.permission.authorization);
    }

    // Denied would turn the hint on if it were read; with no sessions in the answer it is not, and
    // the hint stays down.
    notifier().permission = {NotificationAuthorization::denied, false};
    const int reads = notifier().permissionReads;
    watchAnswered({});
    EXPECT_EQ(notifier().permissionReads, reads) << "without a live capture the permission is not read";
    EXPECT_FALSE(captures().meetingAlertsOff.get());
}

TEST_F(MeetingAudioAlertsTest, anUndecidedPermissionIsAskedAtOnceThenNotAgainWithin600Seconds) {
    notifier().permission = {NotificationAuthorization::notDetermined, false};
    // The advances add up: asks happen at 0, 600 and 1200 seconds, while 599 and 900 fall within
    // 600 seconds of the ask before them and add none.
    const struct {
        double advance;
        int requestsAfter;
    } steps[] = {{0, 1}, {599, 1}, {1, 2}, {300, 2}, {300, 3}};
    for (const auto& step : steps) {
        clock.advance(step.advance);
        watchAnswered({alertVerdict("m1", "stopped")});
        EXPECT_EQ(notifier().authorizationRequests, step.requestsAfter) << step.advance;
    }
    // An undecided permission does not count as alerts being off, so the hint stays down.
    EXPECT_FALSE(captures().meetingAlertsOff.get());
}

TEST_F(MeetingAudioAlertsTest, theModelAsksForPermissionOnceAtStartWithBackgroundWorkOnly) {
    model(false);
    EXPECT_EQ(notifier().authorizationRequests, 0);
    // The model has to go before one with background work can be built. The notifier belongs to
    // the fixture and keeps its count, so the 1 below comes from the second model alone.
    destroyModel();
    model(true);
    EXPECT_EQ(notifier().authorizationRequests, 1);
}

}  // namespace
