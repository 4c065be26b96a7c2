#pragma once
// A clock and timer source that tests move by hand: advance() fires the due timers in time order,
// so loops of seconds or hours run at once.

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <atomic>
#include <vector>

#include "models/time/clock.h"
#include "models/time/timer_source.h"

class ManualClock final : public Clock, public TimerSource {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc()));

    QDateTime now() const override;
    double uptime() const override;
    TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) override;

    // Moves time forward, firing each timer that falls due on the way at its own time, including
    // timers scheduled by the actions that run.
    void advance(double seconds);
    // Timers scheduled and not yet fired or cancelled.
    int pendingTimers() const;
    // The delay of every timer ever scheduled, in the order asked, so that tests read a
    // sequence's waits.
    const QList<double>& scheduledDelays() const { return scheduledDelays_; }

private:
    struct Pending {
        double due;
        quint64 order;
        std::shared_ptr<ScheduledAction> action;
    };

    QDateTime start_;
    // Read by helper workers on their own threads.
    std::atomic<double> uptime_{1000.0};
    const double startUptime_ = 1000.0;
    std::vector<Pending> pending_;
    quint64 nextOrder_ = 0;
    QList<double> scheduledDelays_;
};
