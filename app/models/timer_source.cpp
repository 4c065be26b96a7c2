// Scheduled actions and the timer source that runs them with QTimer.
#include "models/timer_source.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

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

class QtTimerSource final : public TimerSource {
public:
    TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) override {
        Q_ASSERT(context);
        auto scheduled = std::make_shared<ScheduledAction>(context, std::move(action));
        // Parented to the context: the timer goes with it, and never fires into a destroyed object.
        auto* timer = new QTimer(context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, scheduled] {
            timer->deleteLater();
            scheduled->fire();
        });
        scheduled->setCancelHook([guard = QPointer<QTimer>(timer)] {
            if (!guard) return;
            guard->stop();
            guard->deleteLater();
        });
        const double milliseconds = std::ceil(std::clamp(seconds, 0.0, longestDelaySeconds) * 1000.0);
        timer->start(static_cast<int>(milliseconds));
        return TimerHandle(scheduled);
    }
};

}  // namespace

TimerSource& TimerSource::system() {
    static QtTimerSource source;
    return source;
}
