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

// How often the waiter looks on the helper's clock: a step's end is seen within it. The first look
// waits that long for the step itself, so that a step that ends at once (a save to a home that
// answers) is seen as it ends.
constexpr double kLookSeconds = 0.05;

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
    if (deadline > clock.uptime()) {
        std::unique_lock<std::mutex> lock(outcome_->mutex);
        outcome_->endedNow.wait_for(lock, std::chrono::duration<double>(kLookSeconds), [&] { return outcome_->ended; });
    }
    for (;;) {
        if (const auto answer = outcome_->answer()) return answer;
        const double left = deadline - clock.uptime();
        if (left <= 0) return std::nullopt;
        clock.sleep(std::min(left, kLookSeconds));
    }
}
