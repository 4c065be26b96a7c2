// Scheduled actions and the timer source that runs them with one Qt timer.
#include "models/time/timer_source.h"

#include "models/time/clock.h"

#include <QBasicTimer>
#include <QSet>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

ScheduledAction::ScheduledAction(QObject* context, std::function<void()> action)
    : context_(context), action_(std::move(action)) {}

void ScheduledAction::fire() {
    if (finished_) return;
    finished_ = true;
    std::function<void()> action = std::move(action_);
    cancelHook_ = nullptr;
    if (context_) action();
}

void ScheduledAction::cancel() {
    if (finished_) return;
    finished_ = true;
    action_ = nullptr;
    if (std::function<void()> hook = std::move(cancelHook_)) hook();
}

bool ScheduledAction::isPending() const {
    return !finished_ && context_;
}

void ScheduledAction::setCancelHook(std::function<void()> hook) {
    cancelHook_ = std::move(hook);
}

void TimerHandle::cancel() const {
    if (action_) action_->cancel();
}

bool TimerHandle::isPending() const {
    return action_ && action_->isPending();
}

namespace {

// QTimer counts in int milliseconds; longer delays (beyond 24 days) are cut to this.
constexpr double longestDelaySeconds = 2'000'000.0;

// Every pending action in one list by deadline, run by one Qt timer set for the earliest: a sprite
// frame or a breath schedules its next pass many times a second, and a timer object made, parented
// and destroyed for each cost more than the pass it ran.
class QtTimerSource final : public QObject, public TimerSource {
public:
    explicit QtTimerSource(const Clock& clock) : clock_(clock) {}

    TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) override {
        Q_ASSERT(context);
        Q_ASSERT(context->thread() == thread());
        auto scheduled = std::make_shared<ScheduledAction>(context, std::move(action));
        const double delay = std::clamp(seconds, 0.0, longestDelaySeconds);
        const Key key{steadyNanoseconds() + qint64(std::ceil(delay * 1e9)), nextOrder_++};
        pending_.emplace(key, Pending{context, scheduled});
        scheduled->setCancelHook([this, key] {
            pending_.erase(key);
            arm();
        });
        watch(context);
        arm();
        return TimerHandle(scheduled);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId()) return QObject::timerEvent(event);
        timer_.stop();
        const qint64 now = steadyNanoseconds();
        // Actions scheduled by the ones run here wait for a later pass, even when due at once.
        const quint64 scheduledBefore = nextOrder_;
        while (!pending_.empty()) {
            const auto first = pending_.begin();
            if (first->first.due > now || first->first.order >= scheduledBefore) break;
            const std::shared_ptr<ScheduledAction> action = std::move(first->second.action);
            pending_.erase(first);
            action->fire();
        }
        arm();
    }

private:
    struct Key {
        qint64 due;
        // Actions due at the same moment run in the order they were scheduled.
        quint64 order;
        auto operator<=>(const Key&) const = default;
    };
    struct Pending {
        QObject* context;
        std::shared_ptr<ScheduledAction> action;
    };

    void arm() {
        if (pending_.empty()) return timer_.stop();
        const qint64 due = pending_.begin()->first.due;
        if (timer_.isActive() && armedFor_ == due) return;
        const qint64 remaining = std::max<qint64>(0, due - steadyNanoseconds());
        armedFor_ = due;
        timer_.start(int((remaining + 999'999) / 1'000'000), Qt::PreciseTimer, this);
    }

    // A context's actions go with it, and what they hold with them, however far off they were due.
    void watch(QObject* context) {
        if (watched_.contains(context)) return;
        watched_.insert(context);
        connect(context, &QObject::destroyed, this, [this, context] { forget(context); });
    }

    void forget(QObject* context) {
        watched_.remove(context);
        std::vector<std::shared_ptr<ScheduledAction>> gone;
        for (auto entry = pending_.begin(); entry != pending_.end();) {
            if (entry->second.context != context) {
                ++entry;
                continue;
            }
            gone.push_back(std::move(entry->second.action));
            entry = pending_.erase(entry);
        }
        for (const std::shared_ptr<ScheduledAction>& action : gone) action->cancel();
        arm();
    }

    // Deadlines are read on the clock's monotonic time; the Qt timer only wakes the source to look.
    qint64 steadyNanoseconds() const { return qint64(std::llround(clock_.uptime() * 1e9)); }

    const Clock& clock_;
    std::map<Key, Pending> pending_;
    QSet<QObject*> watched_;
    QBasicTimer timer_;
    qint64 armedFor_ = 0;
    quint64 nextOrder_ = 0;
};

}  // namespace

TimerSource& TimerSource::system() {
    // Never destroyed: actions may be scheduled or cancelled while the application shuts down.
    static auto* source = new QtTimerSource(Clock::system());
    return *source;
}

std::unique_ptr<TimerSource> TimerSource::qtTimers(const Clock& clock) {
    return std::make_unique<QtTimerSource>(clock);
}
