// The capture actions: one at a time, none while an operation runs, the notice or error they
// leave, and the reloads after them; recovering all is an ordinary operation.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives the capture actions through a scripted helper: a test starts an action, reads the
// recorded helper calls, supplies a reply and checks the notice, error and reloads that follow.
// The constructor arranges automatic answers for follow-up calls and for "status", so a test
// scripts just the reply it is about. The captures have their own busy flag, orphanBusy, beside
// the core's, and settled() waits until both are clear.
class CaptureActionsTest : public ControllerFixture {
protected:
    CaptureActionsTest() {
        answerFollowUpsAutomatically();
        helper.replyAutomatically("status", statusReply({}));
    }
    CaptureActions& actions() { return model().captureActions(); }
    bool settled() { return !actions().orphanBusy.get() && !model().core().busy(); }
};

TEST_F(CaptureActionsTest, eachSingleActionRunsItsCommandAndReportsItsMessageThenReloads) {
    struct Case {
        const char* name;
        std::function<void(CaptureActions&)> start;
        QStringList arguments;
    };
    const Case cases[] = {
        {"recover one",
         [](CaptureActions& a) { a.recoverOrphan("s-1"); },
         {"meeting-orphan-recover", "--session", "s-1"}},
        {"save one", [](CaptureActions& a) { a.saveStranded("s-2"); }, {"meeting-stranded-save", "--session", "s-2"}},
        {"save all", [](CaptureActions& a) { a.saveAllStranded(); }, {"meeting-stranded-save-all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(actions());
        EXPECT_TRUE(actions().orphanBusy.get());
        const QString command = c.arguments.first();
        EXPECT_EQ(helper.request(latestCall(command)).arguments, c.arguments);

        // A second action waits for the first.
        const qsizetype callsWhileBusy = helper.callCount();
        // The action under test is still unanswered here, so a call made by any of these three
        // would raise the recorded count.
        actions().saveStranded("s-9");
        actions().recoverOrphan("s-9");
        actions().saveAllStranded();
        EXPECT_EQ(helper.callCount(), callsWhileBusy);

        answer(command, ScriptedHelperRunner::success({}, "Saved as a meeting"));
        ASSERT_TRUE(processEventsUntil([&] { return settled(); }));
        // Counting from the latest call of this command leaves out the calls of earlier cases in
        // the loop. Taking three entries also ignores whatever the status read triggers later.
        EXPECT_EQ(model().core().notice.get(), "Saved as a meeting");
        // The captures first, then the status (whose own follow-ups come after it).
        EXPECT_EQ(subcommands().mid(latestCall(command), 3), (QStringList{command, "meeting-orphans", "status"}));
    }
}

TEST_F(CaptureActionsTest, aFailureBecomesTheErrorAndReloadsOnlyTheCaptures) {
    actions().recoverOrphan("s-1");
    answer("meeting-orphan-recover", refusal("The capture is still being written."));
    ASSERT_TRUE(processEventsUntil([&] { return settled(); }));
    EXPECT_EQ(model().core().error.get(), "The capture is still being written.");
    EXPECT_EQ(callsOf("meeting-orphans"), 1);
    EXPECT_EQ(callsOf("status"), 0);
}

TEST_F(CaptureActionsTest, nothingStartsForAnEmptySessionOrWhileAnOperationRuns) {
    actions().recoverOrphan("");
    actions().saveStranded("");
    EXPECT_EQ(helper.callCount(), 0);
    // The restart is left unanswered, so the operation keeps running while the next three are
    // tried.
    model().operations().perform("restart");
    actions().recoverOrphan("s-1");
    actions().saveAllStranded();
    actions().recoverAllOrphans();
    EXPECT_EQ(subcommands(), QStringList{"restart"});
}

TEST_F(CaptureActionsTest, recoveringAllIsAnOperationThatACaptureActionDoesNotHoldBack) {
    // Left unanswered on purpose: the capture action is still pending when recovering all begins,
    // and that request goes out regardless.
    actions().saveStranded("s-1");
    actions().recoverAllOrphans();
    EXPECT_EQ(helper.request(latestCall("meeting-orphan-recover-all")).arguments,
              QStringList{"meeting-orphan-recover-all"});
    EXPECT_TRUE(model().core().busy());
    // The text is built from the subcommand, with its hyphens turned into spaces.
    EXPECT_EQ(model().core().operationProgress.get(), "Starting meeting orphan recover all\u2026");
}

}  // namespace
