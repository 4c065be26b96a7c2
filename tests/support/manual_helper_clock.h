#pragma once
// A helper clock that stands still until the code under test sleeps or the test moves it, so that
// polls of half a second and waits of a minute take no real time. Uptime and wall time move
// together by exactly what is slept or advanced.

#include <chrono>

#include "frame/clock.h"

class ManualHelperClock : public Clock {
public:
    double uptime() const override { return uptime_; }
    std::chrono::system_clock::time_point now() const override {
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(uptime_ - startUptime_));
    }
    void sleep(double seconds) const override {
        ++sleeps_;
        if (seconds > 0) uptime_ += seconds;
    }

    void advance(double seconds) const { uptime_ += seconds; }
    // How many times the code under test slept.
    int sleeps() const { return sleeps_; }

private:
    static constexpr double startUptime_ = 1000;
    // 2026-05-01T09:30:00Z
    std::chrono::system_clock::time_point start_{std::chrono::seconds(1777627800)};
    mutable double uptime_ = startUptime_;
    mutable int sleeps_ = 0;
};
