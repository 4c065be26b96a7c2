// The timer source fires once on the main thread, never after a cancel or into a destroyed
// context; the manual clock used by the app's tests fires due timers in time order.
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "models/time/timer_source.h"
#include "support-app/event_loop.h"
#include "support-app/manual_clock.h"
#include "support-app/printers.h"

namespace {

TEST(QtTimerSource, firesOnceOnTheMainThreadAfterTheDelay) {
    QObject context;
    int fired = 0;
    QThread* firedOn = nullptr;
    const TimerHandle handle = TimerSource::system().schedule(0.02, &context, [&] {
        ++fired;
        firedOn = QThread::currentThread();
    });
    EXPECT_TRUE(handle.isPending());
    ASSERT_TRUE(processEventsUntil([&] { return fired > 0; }));
    processEventsUntil([] { return false; }, 60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedOn, QThread::currentThread());
    EXPECT_FALSE(handle.isPending());
}

TEST(QtTimerSource, aCancelledTimerNeverFires) {
    QObject context;
    bool fired = false;
    const TimerHandle handle = TimerSource::system().schedule(0.01, &context, [&] { fired = true; });
    handle.cancel();
    EXPECT_FALSE(handle.isPending());
    processEventsUntil([] { return false; }, 60);
    EXPECT_FALSE(fired);
}

TEST(QtTimerSource, aTimerWhoseContextIsGoneNeverFires) {
    auto context = std::make_unique<QObject>();
    bool fired = false;
    const TimerHandle handle = TimerSource::system().schedule(0.01, context.get(), [&] { fired = true; });
    context.reset();
    EXPECT_FALSE(handle.isPending());
    processEventsUntil([] { return false; }, 60);
    EXPECT_FALSE(fired);
    handle.cancel();  // harmless after the context went
}

TEST(QtTimerSource, pendingActionsShareTheSourcesTimerAndAddNothingToTheirContext) {
    // A sprite frame or a breath schedules its next pass many times a second: an object made and
    // destroyed for each would cost more than the pass.
    QObject context;
    int fired = 0;
    for (int index = 0; index < 3; ++index)
        TimerSource::system().schedule(0.01 * (index + 1), &context, [&] { ++fired; });
    EXPECT_TRUE(context.children().isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return fired == 3; }));
    EXPECT_TRUE(context.children().isEmpty());
}

TEST(QtTimerSource, actionsFireInTheOrderOfTheirDeadlinesAndOnesTheyScheduleOnALaterPass) {
    // The deadlines are on a clock the test moves: the Qt timer only wakes the source to look, so a
    // late pass cannot change which actions are due.
    ManualClock clock;
    const std::unique_ptr<TimerSource> timers = TimerSource::qtTimers(clock);
    QObject context;
    QStringList order;
    timers->schedule(0.03, &context, [&] { order << QStringLiteral("30 ms"); });
    timers->schedule(0.01, &context, [&] {
        order << QStringLiteral("10 ms");
        // Due at once, yet not run by the pass that is running now.
        timers->schedule(0, &context, [&] { order << QStringLiteral("scheduled by 10 ms"); });
        order << QStringLiteral("10 ms done");
    });
    timers->schedule(0.01, &context, [&] { order << QStringLiteral("10 ms, second"); });
    const TimerHandle cancelled = timers->schedule(0.02, &context, [&] { order << QStringLiteral("cancelled"); });
    cancelled.cancel();

    processEventsUntil([] { return false; }, 40);
    EXPECT_TRUE(order.isEmpty()) << "nothing is due before the clock moves";

    clock.advance(0.025);
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 4; }));
    processEventsUntil([] { return false; }, 40);
    EXPECT_EQ(order, (QStringList{"10 ms", "10 ms done", "10 ms, second", "scheduled by 10 ms"}));

    clock.advance(0.01);
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 5; }));
    processEventsUntil([] { return false; }, 40);
    EXPECT_EQ(order, (QStringList{"10 ms", "10 ms done", "10 ms, second", "scheduled by 10 ms", "30 ms"}));
}

TEST(QtTimerSource, anActionDueLongAfterItsContextWentIsNotHeldUntilThen) {
    // The closure may hold what the context's owner lent it; it goes with the context.
    auto held = std::make_shared<int>(0);
    {
        QObject context;
        TimerSource::system().schedule(3600, &context, [held] { ++*held; });
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
}

TEST(ManualClock, advanceFiresDueTimersInTimeOrderIncludingOnesTheyScheduled) {
    ManualClock clock;
    QObject context;
    QStringList order;
    const double start = clock.uptime();
    clock.schedule(12, &context, [&] {
        order << QStringLiteral("12s at %1").arg(clock.uptime() - start);
        clock.schedule(12, &context, [&] { order << QStringLiteral("24s at %1").arg(clock.uptime() - start); });
    });
    clock.schedule(5, &context, [&] { order << QStringLiteral("5s"); });
    const TimerHandle cancelled = clock.schedule(6, &context, [&] { order << QStringLiteral("cancelled"); });
    cancelled.cancel();

    clock.advance(20);
    EXPECT_EQ(order, (QStringList{"5s", "12s at 12"}));
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(4);
    EXPECT_EQ(order.last(), QStringLiteral("24s at 24"));
    EXPECT_EQ(clock.now(), QDateTime(QDate(2025, 3, 14), QTime(9, 30, 24), QTimeZone::utc()));
}

}  // namespace
