// Idle and hard time limits of an HTTP exchange on the steady clock.

#include "http/transfer_deadlines.h"

#include <algorithm>
#include <cmath>

namespace {

std::chrono::steady_clock::duration durationOf(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// Both clocks start here, so the time spent connecting counts too. The limit is a fixed moment
// that progress never moves.
TransferDeadlines::TransferDeadlines(double idleSeconds, double limitSeconds)
    : limit_(Steady::now() + durationOf(limitSeconds)), idle_(durationOf(idleSeconds)), lastProgress_(Steady::now()) {}

TransferDeadlines::Expiry TransferDeadlines::expired() const {
    auto now = Steady::now();
    if (now >= limit_) return Expiry::limit;
    if (now - lastProgress_ >= idle_) return Expiry::idle;
    return Expiry::none;
}

int TransferDeadlines::waitMilliseconds() const {
    // The nearer clock decides. Rounding up and the floor of 1 turn 0.3 ms left into 1, not a zero
    // wait that would spin; 5 s left becomes 1000, so callers must loop and ask expired() again.
    auto wakeUp = std::min(limit_, lastProgress_ + idle_);
    auto milliseconds = std::chrono::duration<double, std::milli>(wakeUp - Steady::now()).count();
    return static_cast<int>(std::clamp(std::ceil(milliseconds), 1.0, 1000.0));
}
