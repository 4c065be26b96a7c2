#pragma once
// The one clock of the app. Logic reads time only through an injected Clock, so tests can move it
// by hand and a 6-hour loop or a 45-second limit runs in milliseconds.

#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    // The wall-clock instant, for stamps and for what the user sees.
    virtual QDateTime now() const = 0;
    // Seconds on a monotonic clock, for limits and intervals; safe to read from any thread.
    virtual double uptime() const = 0;

    // The real clock, for the app's composition root and code that is given no other.
    static const Clock& system();
};
