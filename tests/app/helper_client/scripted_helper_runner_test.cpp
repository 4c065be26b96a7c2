// The scripted runner that the app's logic is tested with keeps the client's delivery rules:
// calls held open and completed in any order, the context guard, one result, cancellation.
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support-app/scripted_helper_runner.h"

namespace {

HelperRequest scriptedRunnerRequest(const QString& subcommand) {
    return HelperRequest(QStringList{subcommand}, 45);
}

// Call numbers follow the order of run(), starting at zero, and complete() delivers before it
// returns. Hence the recorded order: call 1 finishes first, then call 0 gets its progress line and
// its result. Whatever reaches call 0 after that result is ignored.
TEST(ScriptedHelperRunner, holdsCallsOpenAndCompletesThemInAnyOrder) {
    ScriptedHelperRunner runner;
    QObject context;
    QStringList events;
    runner.run(scriptedRunnerRequest("status"), &context, [&](const HelperResult& r) { events << "status " + r.response().message; },
               [&](const QString& line) { events << "progress " + line; });
    runner.run(scriptedRunnerRequest("doctor"), &context, [&](const HelperResult& r) { events << "doctor " + r.response().message; });
    ASSERT_EQ(runner.callCount(), 2);
    EXPECT_EQ(runner.request(0).timeoutSeconds, 45);
    // Turning the event loop shows that a call without a scripted reply does not finish by itself.
    processPendingEvents();
    EXPECT_TRUE(events.isEmpty());

    runner.complete(1, ScriptedHelperRunner::success({}, "second"));
    runner.sendProgress(0, "working");
    runner.complete(0, ScriptedHelperRunner::success({}, "first"));
    runner.complete(0, ScriptedHelperRunner::success({}, "again"));
    runner.sendProgress(0, "too late");
    EXPECT_EQ(events, (QStringList{"doctor second", "progress working", "status first"}));
}

// The reply goes through the event loop instead of coming from inside run(), so a caller can store
// the returned call before its handler fires.
TEST(ScriptedHelperRunner, automaticRepliesArriveAfterRunReturned) {
    ScriptedHelperRunner runner;
    runner.replyAutomatically("status", HelperClientError::timedOut());
    QObject context;
    std::optional<HelperResult> result;
    runner.run(scriptedRunnerRequest("status"), &context, [&](const HelperResult& r) { result = r; });
    EXPECT_FALSE(result);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error(), HelperClientError::timedOut());
}

TEST(ScriptedHelperRunner, aCancelledCallEndsWithTheCancellationWhateverComesLater) {
    ScriptedHelperRunner runner;
    QObject context;
    QList<HelperResult> results;
    const HelperCall call = runner.run(scriptedRunnerRequest("session-search"), &context, [&](const HelperResult& r) { results << r; });
    call.cancel();
    EXPECT_TRUE(runner.isCancelled(0));
    // The success comes after the cancel and has to be discarded: there is one result, and it is
    // the cancellation.
    runner.complete(0, ScriptedHelperRunner::success());
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.first().wasCancelled());
    processPendingEvents();
    EXPECT_EQ(results.size(), 1);
}

TEST(ScriptedHelperRunner, callbacksOfADestroyedContextNeverRun) {
    ScriptedHelperRunner runner;
    auto context = std::make_unique<QObject>();
    bool called = false;
    runner.run(scriptedRunnerRequest("status"), context.get(), [&](const HelperResult&) { called = true; },
               [&](const QString&) { called = true; });
    // The context is the guard for both callbacks: once it is gone they are dropped, though the
    // call itself is still marked finished.
    context.reset();
    runner.sendProgress(0, "line");
    runner.complete(0, ScriptedHelperRunner::success());
    EXPECT_FALSE(called);
    EXPECT_TRUE(runner.isFinished(0));
}

// The handler calls run() from inside complete(0), so whatever complete() still uses after the
// handler has to survive a new call being added. Call 1 then completes as usual, which brings the
// count to 2.
TEST(ScriptedHelperRunner, aCompletionHandlerMayStartTheNextCall) {
    ScriptedHelperRunner runner;
    QObject context;
    int finished = 0;
    runner.run(scriptedRunnerRequest("install"), &context, [&](const HelperResult&) {
        ++finished;
        runner.run(scriptedRunnerRequest("status"), &context, [&](const HelperResult&) { ++finished; });
    });
    runner.complete(0, ScriptedHelperRunner::success());
    ASSERT_EQ(runner.callCount(), 2);
    runner.complete(1, ScriptedHelperRunner::success());
    EXPECT_EQ(finished, 2);
}

}  // namespace
