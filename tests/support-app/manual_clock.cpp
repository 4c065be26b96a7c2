// The hand-moved clock of the tests.
#include "support-app/manual_clock.h"

#include <algorithm>

// Keeps time as one uptime value that moves only in advance(), and derives the calendar time from
// it. schedule() just queues an action, even for a zero delay, and advance() fires the queue entry
// by entry.
ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

QDateTime ManualClock::now() const {
    return start_.addMSecs(static_cast<qint64>((uptime_.load() - startUptime_) * 1000.0));
}

double ManualClock::uptime() const {
    return uptime_.load();
}

TimerHandle ManualClock::schedule(double seconds, QObject* context, std::function<void()> action) {
    auto scheduled = std::make_shared<ScheduledAction>(context, std::move(action));
    scheduledDelays_.append(seconds);
    // A negative delay falls due now, while scheduledDelays_ keeps the value as asked.
    pending_.push_back({uptime_.load() + std::max(0.0, seconds), nextOrder_++, scheduled});
    return TimerHandle(scheduled);
}

void ManualClock::advance(double seconds) {
    const double target = uptime_.load() + seconds;
    for (;;) {
        std::erase_if(pending_, [](const Pending& entry) { return !entry.action->isPending(); });
        const auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (next == pending_.end() || next->due > target) break;
        // Copied and removed before it fires, because the action may schedule more timers and so
        // invalidate the iterator.
        const Pending due = *next;
        pending_.erase(next);
        // The action sees its own due time: in advance(10), a timer due after 3 seconds that
        // schedules another for 5 has that one fire at 8.
        uptime_.store(std::max(uptime_.load(), due.due));
        due.action->fire();
    }
    uptime_.store(target);
}

int ManualClock::pendingTimers() const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                          [](const Pending& entry) { return entry.action->isPending(); }));
}
