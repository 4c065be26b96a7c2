// The asynchronous client: progress and one result on the main thread, after run() returned;
// callbacks dropped with their context; cancel stops the helper within a second; parallel calls
// finish in their own order; a client destroyed mid-call stops its helpers.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "helper_client/helper_client.h"
#include "support-app/event_loop.h"
#include "support-app/fake_helper.h"
#include "support-app/printers.h"

namespace {

// Runs the asynchronous client against a scripted fake helper process and watches what reaches the
// caller. Each test scripts a reply for a subcommand, starts it through run(), and then turns the
// main thread's event loop until the result is in, since callbacks arrive only while events are
// handled. Observed collects what the callbacks deliver, and the fake's record of its runs gives
// the process id and arguments, so that a test can check the helper itself as well as the answer.
HelperRequest requestFor(const QString& subcommand, std::optional<double> timeout = 30) {
    return HelperRequest(QStringList{subcommand}, timeout);
}

// What a caller saw of one call.
struct Observed {
    QStringList progress;
    std::optional<HelperResult> result;
    int results = 0;
    bool progressAfterResult = false;
    bool offMainThread = false;

    // The handler keeps a pointer to this object, so the Observed must stay in place for as long
    // as a callback can still come.
    HelperCompletionHandler completion() {
        return [this](const HelperResult& delivered) {
            // The flag is sticky: one callback on a wrong thread marks the whole call, even if
            // later ones arrive on the main thread.
            offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            result = delivered;
            ++results;
        };
    }
    HelperProgressHandler progressHandler() {
        return [this](const QString& line) {
            offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            progressAfterResult = progressAfterResult || results > 0;
            progress << line;
        };
    }
};

// The fixture's context outlives each client made in a test body, so callbacks stay deliverable
// unless the test brings a shorter-lived context.
class HelperClientTest : public testing::Test {
protected:
    HelperClientOptions fakeOptions() {
        HelperClientOptions options;
        options.executableOverride = FakeHelper::executable();
        return options;
    }

    // Returns the record of the given run, counted from 1. If it has not appeared when the wait
    // ends, value() gives an empty object, so a pid read from it is 0.
    QJsonObject waitForStart(qsizetype runs = 1) {
        processEventsUntil([&] { return fake.runs().size() >= runs; });
        return fake.runs().value(runs - 1);
    }

    FakeHelper fake;
    QObject context;
};

TEST_F(HelperClientTest, deliversProgressThenOneResultOnTheMainThreadAfterRunReturned) {
    // Both lines come in one piece of stderr text, so the client has to split it at the newlines
    // to report "one" and "two" separately.
    fake.script("status", {{"output", QJsonArray{QJsonObject{{"stream", "stderr"}, {"text", "one\ntwo\n"}}}},
                           {"reply", FakeHelper::reply(true, "Status refreshed", {{"running", true}})}});
    HelperClient client(fakeOptions());
    Observed observed;
    const HelperCall call = client.run(requestFor("status"), &context, observed.completion(), observed.progressHandler());
    // No events have been handled since run(), so even a helper that has already answered must not
    // have called back yet.
    EXPECT_EQ(observed.results, 0);
    EXPECT_FALSE(call.isFinished());

    ASSERT_TRUE(processEventsUntil([&] { return observed.results > 0; }));
    // The condition never holds, so the loop keeps turning up to its limit; a second result or
    // late progress would be caught here.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(observed.results, 1);
    EXPECT_TRUE(call.isFinished());
    ASSERT_TRUE(observed.result->succeeded());
    EXPECT_EQ(observed.result->response().details.value("running").boolValue(), true);
    EXPECT_EQ(observed.progress, (QStringList{"one", "two"}));
    EXPECT_FALSE(observed.progressAfterResult);
    EXPECT_FALSE(observed.offMainThread);
}

TEST_F(HelperClientTest, nothingArrivesOnceTheContextIsGone) {
    fake.script("slow", {{"output", QJsonArray{QJsonObject{{"stream", "stderr"}, {"text", "late\n"}}}},
                         {"sleepMs", 200},
                         {"reply", FakeHelper::reply(true)}});
    HelperClient client(fakeOptions());
    auto shortLived = std::make_unique<QObject>();
    Observed observed;
    const HelperCall call =
        client.run(requestFor("slow"), shortLived.get(), observed.completion(), observed.progressHandler());
    // The context goes before any event is handled, so neither the progress nor the result can
    // have been delivered earlier. The call must still come to its end without a receiver.
    shortLived.reset();
    ASSERT_TRUE(processEventsUntil([&] { return call.isFinished(); }));
    EXPECT_EQ(observed.results, 0);
    EXPECT_TRUE(observed.progress.isEmpty());
}

TEST_F(HelperClientTest, cancelDeliversTheCancellationAndTheHelperIsGoneWithinASecond) {
    // The helper ignores SIGTERM and sleeps for 30 seconds, so a polite request to stop cannot end
    // it in time; the client has to go further.
    fake.script("hang", {{"ignoreSigterm", true}, {"sleepMs", 30'000}});
    HelperClient client(fakeOptions());
    Observed observed;
    const HelperCall call = client.run(requestFor("hang", std::nullopt), &context, observed.completion());
    // Waiting for the recorded run makes sure the cancel meets a live process, and its pid lets
    // the test check that the process is gone.
    const qint64 pid = waitForStart().value("pid").toInteger();
    ASSERT_GT(pid, 0);

    QElapsedTimer elapsed;
    elapsed.start();
    call.cancel();
    // The wait allows more than the second demanded, so a slow cancellation fails on the measured
    // time below instead of as a missing result.
    ASSERT_TRUE(processEventsUntil([&] { return observed.results > 0; }, 3'000));
    EXPECT_LT(elapsed.elapsed(), 1'000);
    EXPECT_TRUE(observed.result->wasCancelled());
    EXPECT_TRUE(processHasEnded(pid));
    call.cancel();  // a second cancel, after the end, changes nothing
    EXPECT_EQ(observed.results, 1);
}

TEST_F(HelperClientTest, aCallCancelledAfterItsHelperFinishedStillReportsTheCancellation) {
    fake.script("quick", {{"reply", FakeHelper::reply(true)}});
    HelperClient client(fakeOptions());
    Observed observed;
    const HelperCall call = client.run(requestFor("quick"), &context, observed.completion());
    // Let the helper end and its result be posted, without handling events, then cancel.
    for (int attempt = 0; attempt < 500 && fake.runs().isEmpty(); ++attempt) QThread::msleep(10);
    const qint64 pid = fake.runs().value(0).value("pid").toInteger();
    // Sleeping instead of turning the event loop leaves the posted result undelivered. The pause
    // after it is needed because the process may be gone a moment before the client has noticed
    // and posted its result.
    for (int attempt = 0; attempt < 500 && !processHasEnded(pid); ++attempt) QThread::msleep(10);
    QThread::msleep(100);
    // The helper has ended, but the call counts as finished only once its result is delivered, so
    // a cancel still decides the outcome.
    ASSERT_FALSE(call.isFinished());
    call.cancel();
    ASSERT_TRUE(processEventsUntil([&] { return observed.results > 0; }));
    EXPECT_TRUE(observed.result->wasCancelled());
}

TEST_F(HelperClientTest, parallelCallsRunTogetherAndFinishInWhateverOrderTheirHelpersDo) {
    const QString releases = fake.folder("releases");
    const QStringList subcommands = {"first", "second", "third"};
    for (const QString& subcommand : subcommands)
        fake.script(subcommand, {{"waitForFile", releases + "/" + subcommand},
                                 {"reply", FakeHelper::reply(true, subcommand)}});
    HelperClient client(fakeOptions());
    QStringList order;
    auto record = [&order](const HelperResult& result) { order << result.response().message; };
    for (const QString& subcommand : subcommands) client.run(requestFor(subcommand), &context, record);
    // All three helpers are running at once before any of them may answer.
    waitForStart(3);

    // Creating a file releases the one helper waiting for it, so the order of finishing is set
    // here and differs from the order of starting.
    for (const QString& subcommand : QStringList{"third", "first", "second"}) {
        EXPECT_TRUE(QFile(releases + "/" + subcommand).open(QIODevice::WriteOnly));
        // Reading the size after the release is no race: the list grows only when this thread
        // handles events, in the wait that follows. Waiting for each result before the next
        // release keeps the order certain.
        const qsizetype finished = order.size() + 1;
        ASSERT_TRUE(processEventsUntil([&] { return order.size() == finished; }));
    }
    EXPECT_EQ(order, (QStringList{"third", "first", "second"}));
}

TEST_F(HelperClientTest, aMissingHelperFailsLaterWithoutStartingAnything) {
    HelperClientOptions options;
    // Without an executable override the client looks in these two folders, and both are empty.
    options.locations = HelperLocations{fake.folder("empty-home"), fake.folder("empty-app")};
    HelperClient client(options);
    Observed observed;
    client.run(requestFor("status"), &context, observed.completion());
    EXPECT_EQ(observed.results, 0);
    ASSERT_TRUE(processEventsUntil([&] { return observed.results > 0; }));
    EXPECT_EQ(observed.result->error(), HelperClientError::helperMissing());
    EXPECT_EQ(observed.result->error().errorDescription(),
              QStringLiteral("Kiv Control helper is missing from the app bundle."));
    EXPECT_TRUE(fake.runs().isEmpty());
}

TEST_F(HelperClientTest, theStableCopyUnderTheHomeFolderRunsWhenPreferred) {
    fake.script("apply-app-update", {{"reply", FakeHelper::reply(true, "applied")}});
    const HelperLocations locations{fake.folder("home"), fake.folder("app")};
    QDir().mkpath(QFileInfo(locations.stableHelperPath()).absolutePath());
    // Both locations link to the same fake, so either would answer "applied"; only the path
    // recorded as the first argument tells which one was started.
    ASSERT_TRUE(QFile::link(FakeHelper::executable(), locations.stableHelperPath()));
    ASSERT_TRUE(QFile::link(FakeHelper::executable(), locations.bundledHelperPath()));
    HelperClientOptions options;
    options.locations = locations;
    HelperClient client(options);
    Observed observed;
    HelperRequest request = requestFor("apply-app-update", std::nullopt);
    request.preferStable = true;
    client.run(request, &context, observed.completion());
    ASSERT_TRUE(processEventsUntil([&] { return observed.results > 0; }));
    ASSERT_TRUE(observed.result->succeeded());
    EXPECT_EQ(fake.runs().value(0).value("argv").toArray().at(0).toString(), locations.stableHelperPath());
}

TEST_F(HelperClientTest, destroyingTheClientStopsItsHelpersAndDropsTheirResults) {
    fake.script("hang", {{"sleepMs", 30'000}});
    Observed observed;
    qint64 pid = 0;
    {
        // The inner block ends the client while the observer and the context still live, so a
        // result that stays away was dropped by the client and not for want of a receiver.
        HelperClient client(fakeOptions());
        client.run(requestFor("hang", std::nullopt), &context, observed.completion());
        pid = waitForStart().value("pid").toInteger();
    }
    // Checked before any further events are handled, so the destructor itself must have seen the
    // helper to its end.
    EXPECT_TRUE(processHasEnded(pid));
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(observed.results, 0);
}

}  // namespace
