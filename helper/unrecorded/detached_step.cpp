// A step on a thread of its own, whose outcome the thread and the waiter share.

#include "unrecorded/detached_step.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "frame/clock.h"

namespace {

// How often the waiter looks on the helper's clock. Between two looks it waits for the step itself,
// so that a step's end is seen as it ends.
constexpr double kLookSeconds = 0.05;
// The most real time a step is given beside its span on the helper's clock (below).
constexpr double kRealSpanSeconds = 5;

}  // namespace

struct DetachedStep::Outcome {
    std::mutex mutex;
    std::condition_variable endedNow;
    bool ended = false;
    bool held = false;

    std::optional<bool> answer() {
        const std::lock_guard<std::mutex> guard(mutex);
        return ended ? std::optional<bool>(held) : std::nullopt;
    }
};

DetachedStep::DetachedStep(std::function<bool()> step) : outcome_(std::make_shared<Outcome>()) {
    std::thread([outcome = outcome_, step = std::move(step)] {
        bool held = false;
        try {
            held = step();
        } catch (const std::exception&) {
            // A step that throws did not hold.
        }
        {
            const std::lock_guard<std::mutex> guard(outcome->mutex);
            outcome->held = held;
            outcome->ended = true;
        }
        outcome->endedNow.notify_all();
    }).detach();
}

std::optional<bool> DetachedStep::awaitUntil(const Clock& clock, double deadline) const {
    // The step runs in real time whatever the helper's clock says, so it is given its span (a few
    // seconds of it at most) in real time as well: on the real clock the two ends fall together,
    // and a clock that tests move at each sleep cannot pass the deadline while a save to a home
    // that answers is still writing on a loaded machine.
    using Steady = std::chrono::steady_clock;
    const double realSpan = std::clamp(deadline - clock.uptime(), 0.0, kRealSpanSeconds);
    const Steady::time_point realEnd =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(realSpan));
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(outcome_->mutex);
            const Steady::time_point lookEnd = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                                   std::chrono::duration<double>(kLookSeconds));
            outcome_->endedNow.wait_until(lock, std::min(realEnd, lookEnd), [&] { return outcome_->ended; });
        }
        if (const auto answer = outcome_->answer()) return answer;
        const double left = deadline - clock.uptime();
        if (left <= 0 && Steady::now() >= realEnd) return std::nullopt;
        if (left > 0) clock.sleep(std::min(left, kLookSeconds));
    }
}
