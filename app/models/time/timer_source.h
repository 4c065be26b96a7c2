#pragma once
// The one source of timers of the app: every delayed or periodic piece of work is scheduled through
// an injected TimerSource, so tests fire timers by moving a manual clock instead of waiting.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Clock;

// One scheduled action; shared by the source that fires it and the handle that can cancel it.
class ScheduledAction {
public:
    ScheduledAction(QObject* context, std::function<void()> action);

    // Runs the action once, unless it was cancelled, already ran, or its context is gone.
    void fire();
    void cancel();
    bool isPending() const;
    // Called once by cancel(), so a source can release what it holds for the action.
    void setCancelHook(std::function<void()> hook);

private:
    QPointer<QObject> context_;
    std::function<void()> action_;
    std::function<void()> cancelHook_;
    bool finished_ = false;
};

class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<ScheduledAction> action) : action_(std::move(action)) {}

    void cancel() const;
    // Not yet run, not cancelled and its context alive.
    bool isPending() const;

private:
    std::shared_ptr<ScheduledAction> action_;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Runs action once on the main thread `seconds` from now, unless the handle is cancelled or
    // context is destroyed first. Loops schedule their next pass when a pass has ended.
    virtual TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) = 0;

    // Qt's timers, for the app's composition root.
    static TimerSource& system();
    // Qt's timers with their deadlines on `clock`'s uptime, so a test decides when each falls due;
    // the clock must outlive the source.
    static std::unique_ptr<TimerSource> qtTimers(const Clock& clock);
};
