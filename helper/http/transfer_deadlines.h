#pragma once
// The two clocks of one HTTP exchange, shared by both transports: a pause without progress longer
// than the idle time fails the exchange, and the hard limit gives it up, whatever the progress.

#include <chrono>

class TransferDeadlines {
public:
    enum class Expiry { none, idle, limit };

    TransferDeadlines(double idleSeconds, double limitSeconds);

    // Something was connected, sent or received: the idle time starts again.
    void progressed() { lastProgress_ = Steady::now(); }
    // The limit is reported before the idle time when both have passed.
    Expiry expired() const;
    // How long a wait may last before one of the clocks needs looking at again: at least 1 and at
    // most 1000 milliseconds, which keeps the value a safe int for any limit.
    int waitMilliseconds() const;

private:
    using Steady = std::chrono::steady_clock;

    Steady::time_point limit_;
    Steady::duration idle_;
    Steady::time_point lastProgress_;
};
