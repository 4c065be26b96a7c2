// The application's update side: the loop (settle, check, then every six hours after a check has
// ended), the manual check's outcomes, the notices, and the install that stages, hands over and
// quits, or stops with the helper's sentence.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// The version and build that the tests expect the application to report about itself. The flags
// follow the subcommand directly in the complete, check and stage commands, but come last in the
// apply command, and the comparisons depend on that order.
const QStringList versionFlags{"--current-version", "1.4.2", "--current-build", "512"};

// The smallest answer that surfaces: the flag and a version. It carries no notice fields, so a
// test that wants a notice has to add all three.
JSONObject newerUpdate() {
    return {{"updateAvailable", JSONValue(true)}, {"latestVersion", "2.0.0"}, {"reason", "newer"}, {"notes", "Faster."}};
}

class AppUpdateStateTest : public ControllerFixture {
protected:
    // Fetched through model() on each use. Some tests destroy the model midway and go on with a
    // new one, and a reference kept from before would then dangle.
    AppUpdateState& updates() { return model().appUpdates(); }
    CoreState& core() { return model().core(); }

    // The parameter hides the fixture's method of the same name, hence the explicit this. The
    // check must have ended by the time the answer is delivered, so the in-flight flag is tested
    // here for each manual outcome.
    void checkManually(const HelperResult& answer) {
        updates().checkForAppUpdateManually();
        this->answer("check-app-update", answer);
        EXPECT_FALSE(updates().updateCheckInFlight.get());
    }
};

// At launch the swap is settled first, then the check runs, and the six hours are counted from the
// check's answer, not from its start.
TEST_F(AppUpdateStateTest, theLoopSettlesAPendingSwapThenChecksEverySixHoursAfterEachCheck) {
    helper.replyAutomatically("status", HelperClientError::helperMissing());
    model(true);
    clock.advance(0);
    ASSERT_EQ(callsOf("complete-app-update"), 1);
    // The reference is only read before the next helper call is made, so it does not have to
    // outlast a growing list of requests.
    const HelperRequest& complete = helper.request(latestCall("complete-app-update"));
    EXPECT_EQ(complete.arguments, QStringList{"complete-app-update"} + versionFlags);
    EXPECT_EQ(complete.timeoutSeconds, std::nullopt);
    EXPECT_EQ(callsOf("check-app-update"), 0) << "the check waits for the swap to be settled";

    // A refusal settles the swap just as a success does: the first check still goes out.
    answer("complete-app-update", refusal("No pending Control update"));
    ASSERT_EQ(callsOf("check-app-update"), 1);
    EXPECT_EQ(helper.request(latestCall("check-app-update")).arguments, QStringList{"check-app-update"} + versionFlags);
    clock.advance(100);  // a slow feed
    answer("check-app-update", ScriptedHelperRunner::success(newerUpdate(), "Update available: 2.0.0"));
    EXPECT_TRUE(model().appUpdates().appUpdate->shouldSurface());

    // Six hours are 21,600 seconds. The answer came 100 seconds after the check began, so a timer
    // running from the start would have fired within this step, at 21,600 of the 21,699 seconds
    // passed. The count must stay at 1 here and rise with the one second that follows.
    clock.advance(21'599);
    EXPECT_EQ(callsOf("check-app-update"), 1);
    clock.advance(1);
    EXPECT_EQ(callsOf("check-app-update"), 2);
    // Settling belongs to the launch and is not repeated with the later rounds of the loop.
    EXPECT_EQ(callsOf("complete-app-update"), 1);
}

// What has been told is remembered outside the model, since a new model stays silent about the
// same refusal. Two refusals are told apart by their time: version, build and message are equal in
// all the replies used here.
TEST_F(AppUpdateStateTest, aSwapRefusedAfterTheAppQuitIsToldAtTheNextStartOnce) {
    // Only the time varies between calls, so a changed result can come from nothing else.
    const auto mismatch = [](const char* at) {
        return ScriptedHelperRunner::success(
            {{"reason", "buildMismatch"},
             {"pendingBuild", JSONValue(600)},
             {"currentBuild", JSONValue(512)},
             {"refusal", JSONValue(JSONObject{{"reason", "quitTimeout"},
                                              {"message", "Kiv Control did not quit in time. The update was not installed."},
                                              {"version", "2.0.0"},
                                              {"build", JSONValue(600)},
                                              {"at", at}})}},
            "Pending update is for a different build");
    };
    // The title is built from the refusal's version, and the text is the helper's message with a
    // sentence on how to try again added. The last value marks the answer as a failure.
    const UpdateRowAnswer told{"Kiv Control 2.0.0 was not installed",
                               "Kiv Control did not quit in time. The update was not installed. Choose Check for "
                               "updates to install it again.",
                               true};
    updates().completeAppUpdateIfNeeded();
    answer("complete-app-update", mismatch("2026-05-01T09:31:00Z"));
    EXPECT_EQ(updates().updateRowAnswer.get(), told);
    EXPECT_FALSE(core().error.get());

    // A new model stands for the next start. It gets the very same reply, time included, and must
    // leave the row empty.
    destroyModel();
    updates().completeAppUpdateIfNeeded();
    answer("complete-app-update", mismatch("2026-05-01T09:31:00Z"));
    EXPECT_FALSE(updates().updateRowAnswer.get()) << "told once, not at every start";
    updates().completeAppUpdateIfNeeded();
    answer("complete-app-update", mismatch("2026-05-02T08:00:00Z"));
    EXPECT_EQ(updates().updateRowAnswer.get(), told) << "a later refusal is told again";

    // The row is emptied first, so an answer found at the end could only have come from the reply
    // with nothing pending.
    updates().dismissUpdateRowAnswer();
    updates().completeAppUpdateIfNeeded();
    answer("complete-app-update", goldenReply("app-update-complete-none-golden.json"));
    EXPECT_FALSE(updates().updateRowAnswer.get());
}

// Three quiet checks in a row: the first stores the update, the second brings a reply that the
// merge rule turns down, and the third fails as a call and leaves the stored record alone. Neither
// the error nor the notice is set, since the user asked for nothing.
TEST_F(AppUpdateStateTest, aQuietCheckKeepsAKnownUpdateWhenTheFeedIsUnreadableAndShowsNothingOnFailure) {
    updates().checkForAppUpdate();
    answer("check-app-update", ScriptedHelperRunner::success(newerUpdate()));
    updates().checkForAppUpdate();
    answer("check-app-update", ScriptedHelperRunner::success({{"reason", "unreachable"}}));
    EXPECT_EQ(updates().appUpdate->latestVersion, "2.0.0");
    updates().checkForAppUpdate();
    answer("check-app-update", HelperClientError::helperMissing());
    EXPECT_EQ(updates().appUpdate->latestVersion, "2.0.0");
    EXPECT_FALSE(core().error.get());
    EXPECT_FALSE(core().notice.get());
    EXPECT_FALSE(updates().updateCheckInFlight.get());
}

TEST_F(AppUpdateStateTest, aManualCheckSaysWhatItFoundInTheUpdateRowOnly) {
    struct Case {
        // knownUpdate says whether an update was already stored before the check. An empty shown
        // means that the row stays without an answer, because the update itself is the result.
        const char* name;
        bool knownUpdate;
        HelperResult answer;
        std::optional<UpdateRowAnswer> shown;
        bool surfacesAfter;
    };
    // The kill switch gives the same sentence as being up to date and also takes a known update
    // away. A timeout of the helper call reads the same as an unreachable feed, and both keep the
    // known update. These two answers differ in the failure mark as well as in the text.
    const UpdateRowAnswer latest{{}, "Kiv Control 1.4.2 is the latest version.", false};
    const UpdateRowAnswer unreachable{{}, "Could not reach the update feed. Check this computer's connection, then try again.",
                                      true};
    const Case cases[] = {
        {"newer", false, ScriptedHelperRunner::success(newerUpdate()), std::nullopt, true},
        {"up to date", true, ScriptedHelperRunner::success({{"reason", "upToDate"}}), latest, false},
        {"kill switch", true, ScriptedHelperRunner::success({{"reason", "killSwitch"}}), latest, false},
        {"unreachable", true, ScriptedHelperRunner::success({{"reason", "unreachable"}}), unreachable, true},
        {"past the feed's time bound", true, HelperClientError::timedOut(), unreachable, true},
        {"malformed", false, ScriptedHelperRunner::success({{"reason", "malformed"}}),
         UpdateRowAnswer{{}, "The update feed could not be read. Try again later.", true}, false},
        {"refused", true, refusal("Feed says no."), UpdateRowAnswer{{}, "Could not check for updates: Feed says no.", true},
         true},
    };
    // All cases share one model, so the stored update and the notice are set afresh each time. The
    // row's answer is not reset by hand: the "newer" case expects none, and each later case must
    // replace what the one before it left.
    for (const Case& c : cases) {
        updates().appUpdate.set(c.knownUpdate ? AppUpdateInfo::decode(newerUpdate()) : AppUpdateInfo{});
        core().notice.set(QStringLiteral("earlier notice"));
        checkManually(c.answer);
        EXPECT_EQ(updates().updateRowAnswer.get(), c.shown) << c.name;
        // The answer stands in the row the user clicked, not in the panel's alert or notice line.
        EXPECT_EQ(core().notice.get(), "earlier notice") << c.name;
        EXPECT_FALSE(core().error.get()) << c.name;
        EXPECT_EQ(updates().appUpdate->shouldSurface(), c.surfacesAfter) << c.name;
    }
}

// A manual check has a time limit of at most ten seconds, unlike the command that settles a swap,
// which is sent without one. The old answer disappears when the new check starts, not when its
// reply arrives, so a stale failure is not shown beside a running check.
TEST_F(AppUpdateStateTest, aManualCheckWaitsNoLongerThanTheFeedsOwnBoundAndReplacesTheAnswerShown) {
    updates().checkForAppUpdateManually();
    ASSERT_EQ(callsOf("check-app-update"), 1);
    const std::optional<double> bound = helper.request(latestCall("check-app-update")).timeoutSeconds;
    ASSERT_TRUE(bound);
    EXPECT_LE(*bound, 10);
    answer("check-app-update", ScriptedHelperRunner::success({{"reason", "unreachable"}}));
    ASSERT_TRUE(updates().updateRowAnswer.get());

    updates().checkForAppUpdateManually();
    EXPECT_FALSE(updates().updateRowAnswer.get()) << "a new check takes the old answer away";
    answer("check-app-update", ScriptedHelperRunner::success({{"reason", "upToDate"}}));
    ASSERT_TRUE(updates().updateRowAnswer.get());
    EXPECT_FALSE(updates().updateRowAnswer.get()->failed);
    updates().dismissUpdateRowAnswer();
    EXPECT_FALSE(updates().updateRowAnswer.get());
}

// The in-flight flag is set within the call itself, before any reply, which is what lets the
// second call be dropped at once.
TEST_F(AppUpdateStateTest, aSecondManualCheckWhileOneRunsIsIgnored) {
    updates().checkForAppUpdateManually();
    EXPECT_TRUE(updates().updateCheckInFlight.get());
    updates().checkForAppUpdateManually();
    EXPECT_EQ(callsOf("check-app-update"), 1);
}

// Dismissal goes by the notice's id and is kept in the preferences, which outlive the model. The
// same id stays hidden in the new model, while another id shows even though title and body are
// unchanged.
TEST_F(AppUpdateStateTest, aDismissedNoticeStaysHiddenAcrossLaunchesAndANewOneShows) {
    JSONObject answer = newerUpdate();
    answer.insert("noticeId", "spring");
    answer.insert("noticeTitle", "Heads up");
    updates().appUpdate.set(AppUpdateInfo::decode(answer));
    EXPECT_FALSE(updates().visibleNotice()) << "no body, no notice";
    answer.insert("noticeBody", "Servers move on Monday.");
    updates().appUpdate.set(AppUpdateInfo::decode(answer));
    ASSERT_TRUE(updates().visibleNotice());

    updates().dismissNotice("spring");
    EXPECT_FALSE(updates().visibleNotice());
    EXPECT_EQ(preferences.stringArrayValue("dismissedNoticeIds"), QStringList{"spring"});

    destroyModel();
    updates().appUpdate.set(AppUpdateInfo::decode(answer));
    EXPECT_FALSE(updates().visibleNotice()) << "remembered by the next launch";
    answer.insert("noticeId", "summer");
    updates().appUpdate.set(AppUpdateInfo::decode(answer));
    EXPECT_TRUE(updates().visibleNotice());
}

// The install has two helper calls in strict order, and the application quits only after the
// second has answered. Quitting earlier could end it before the detached helper was known to have
// started.
TEST_F(AppUpdateStateTest, anInstallStagesThenHandsOverToADetachedHelperAndQuits) {
    updates().installAppUpdate();
    EXPECT_TRUE(core().busy());
    EXPECT_EQ(core().operationProgress.get(), "Downloading update\u2026");
    // The index is kept because progress and completion are sent to this exact call, whatever is
    // requested in between.
    const qsizetype stage = latestCall("stage-app-update");
    EXPECT_EQ(helper.request(stage).arguments,
              (QStringList{"stage-app-update"} + versionFlags + QStringList{"--live-bundle", installation.applicationFolder}));
    // Staging does not ask for the stable helper, while the apply below does. The two flags are
    // checked apart so that they are not made equal by accident.
    EXPECT_FALSE(helper.request(stage).preferStable);
    helper.sendProgress(stage, "Checking SHA-256\u2026");
    EXPECT_EQ(core().operationProgress.get(), "Checking SHA-256\u2026");
    // The restart is dropped, not queued: no call for it is made while the install holds the busy
    // state.
    model().operations().perform("restart");
    EXPECT_EQ(callsOf("restart"), 0) << "the install is foreground work";

    // The reason "staged" is what lets the install go on. A success with another reason stops it,
    // as the next test shows.
    helper.complete(stage, ScriptedHelperRunner::success({{"reason", "staged"}}, "Update 2.0.0 verified and staged"));
    EXPECT_EQ(core().operationProgress.get(), "Installing\u2026");
    const qsizetype apply = latestCall("apply-app-update");
    EXPECT_EQ(helper.request(apply).arguments,
              (QStringList{"apply-app-update", "--detach", "--live-bundle", installation.applicationFolder} + versionFlags));
    EXPECT_TRUE(helper.request(apply).preferStable);
    EXPECT_EQ(desktop.quitRequests, 0);

    helper.complete(apply, ScriptedHelperRunner::success({{"pid", JSONValue(4242)}}, "detached"));
    EXPECT_EQ(core().notice.get(), "Installing. Control will reopen.");
    EXPECT_EQ(desktop.quitRequests, 1);
}

// Three ways to stop: a successful reply whose reason is not "staged", a refused stage and a
// refused apply. In each the helper's own sentence becomes the error, and busy state and progress
// are released.
TEST_F(AppUpdateStateTest, anInstallThatCannotGoOnStopsWithTheHelpersSentence) {
    struct Case {
        const char* name;
        HelperResult stageAnswer;
        // Empty where the install has to stop before the apply command is sent.
        std::optional<HelperResult> applyAnswer;
        QString error;
    };
    const Case cases[] = {
        {"withdrawn", ScriptedHelperRunner::success({{"reason", "upToDate"}}, "Kiv Control is up to date"), {},
         "Kiv Control is up to date"},
        {"digest", refusal("The download did not match the published SHA-256. The file was discarded."), {},
         "The download did not match the published SHA-256. The file was discarded."},
        {"apply", ScriptedHelperRunner::success({{"reason", "staged"}}), refusal("live bundle must be a .app"),
         "live bundle must be a .app"},
    };
    for (const Case& c : cases) {
        // Each round also relies on the one before having released the busy state, since an
        // install started while busy does nothing.
        updates().installAppUpdate();
        answer("stage-app-update", c.stageAnswer);
        if (c.applyAnswer) answer("apply-app-update", *c.applyAnswer);
        EXPECT_EQ(core().error.get(), c.error) << c.name;
        EXPECT_FALSE(core().busy()) << c.name;
        EXPECT_FALSE(core().operationProgress.get()) << c.name;
        EXPECT_EQ(desktop.quitRequests, 0) << c.name;
    }
}

// The restart is left unanswered and so keeps the state busy. The progress text must still be the
// restart's: a refused install may not overwrite it.
TEST_F(AppUpdateStateTest, anInstallWhileBusyDoesNothing) {
    model().operations().perform("restart");
    updates().installAppUpdate();
    EXPECT_EQ(callsOf("stage-app-update"), 0);
    EXPECT_EQ(core().operationProgress.get(), "Starting restart\u2026");
}

}  // namespace
