#pragma once
// One clock for the helper: monotonic uptime for time-outs and deadlines, wall time for stamps,
// and a sleeper. Tests install a clock they move by hand, so 60-second waits run in milliseconds.

#include <chrono>

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of monotonic uptime; deadlines handed between operations are values of this clock.
    virtual double uptime() const;
    virtual std::chrono::system_clock::time_point now() const;
    virtual void sleep(double seconds) const;

    // The real clock, shared by every helper object that is not given another.
    static const Clock& system();
};
