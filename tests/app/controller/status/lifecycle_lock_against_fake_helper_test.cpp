// A Start clicked while the minute's recovery check holds the operation lock, end to end through
// the real helper client and the fake helper: the helper refuses at once, the app runs Start again
// once the lock may be free, and the user reads how Start went.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Runs a controller of its own on the real helper client, while the fixture's manual clock still
// decides when a retry is due.
class LifecycleLockAgainstFakeHelper : public ControllerFixture {
protected:
    LifecycleLockAgainstFakeHelper() {
        client = FakeHelper::client();
        fake.script("status", {{"reply", FakeHelper::reply(true, "Status refreshed", {{"running", true}})}});
        controller_ = std::make_unique<ControllerModel>(services(*client), false);
    }

    // Sets the answer for the start runs that follow, so a test can free the lock between two
    // attempts.
    void scriptStart(bool lockHeld) {
        fake.script("start", lockHeld ? QJsonObject{{"reply", FakeHelper::reply(false, kLockHeld)}, {"exitCode", 1}}
                                      : QJsonObject{{"reply", FakeHelper::reply(true, "Kiv server started and verified")}});
    }
    qsizetype startRuns() const {
        qsizetype runs = 0;
        // value(0) gives an empty string for an empty argument list, so such a run is simply not
        // counted.
        for (const QStringList& arguments : fake.argumentLists()) runs += arguments.value(0) == "start";
        return runs;
    }

    static inline const QString kLockHeld = "Another Kiv Control lifecycle operation is running. This lock is "
                                            "crash-safe; retry after the current helper exits.";
    // Members are destroyed in reverse order: the controller goes before the client it uses, and
    // the client before the fake helper.
    FakeHelper fake;
    std::unique_ptr<HelperClient> client;
    std::unique_ptr<ControllerModel> controller_;
};

TEST_F(LifecycleLockAgainstFakeHelper, AStartThatMeetsTheRecoveryChecksLockRunsAgainAndIsToldHowItWent) {
    CoreState& core = controller_->core();
    scriptStart(true);
    controller_->operations().perform("start");
    // One start run plus a pending timer means the refusal has arrived and the retry is waiting.
    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingTimers() > 0 && startRuns() == 1; }))
        << "the refused Start was not put off";
    EXPECT_FALSE(core.error.get()) << "the lock reached the user";

    // The script must change before the clock moves, because the advance sets off the second
    // attempt.
    scriptStart(false);
    clock.advance(OperationRunner::lockRetrySeconds);
    ASSERT_TRUE(processEventsUntil([&] { return !core.busy(); }));
    EXPECT_EQ(startRuns(), 2);
    EXPECT_EQ(core.notice.get(), "Kiv server started and verified");
    EXPECT_FALSE(core.error.get());
}

TEST_F(LifecycleLockAgainstFakeHelper, ALockHeldPastTheWaitIsToldInTheUsersWords) {
    CoreState& core = controller_->core();
    scriptStart(true);
    controller_->operations().perform("start");
    // Each pass expects exactly one more start run, without fixing how many retries are allowed.
    for (qsizetype runs = 1; core.busy(); ++runs) {
        // A controller that is busy with no timer pending fails here, which keeps the loop from
        // running forever.
        ASSERT_TRUE(processEventsUntil([&] { return startRuns() == runs && (clock.pendingTimers() > 0 || !core.busy()); }));
        clock.advance(OperationRunner::lockRetrySeconds);
    }
    EXPECT_EQ(core.error.get(),
              "Another change to the Kiv server is running, so nothing was changed. Try again once it has finished.");
}

}  // namespace
