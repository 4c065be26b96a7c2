/*
 * Reads uptime from the steady clock, which setting the wall time does not move, and stamps from
 * the system clock.
 */
#include "frame/clock.h"

#include <thread>

double Clock::uptime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point Clock::now() const { return std::chrono::system_clock::now(); }

void Clock::sleep(double seconds) const {
    // A zero or negative wait returns at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

const Clock& Clock::system() {
    static const Clock clock;
    return clock;
}
