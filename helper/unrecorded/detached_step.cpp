// A step on a thread of its own, whose outcome the thread and the waiter share.

#include "unrecorded/detached_step.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "frame/clock.h"

namespace {

// How often the waiter looks: a step's end is seen within it.
constexpr double kLookSeconds = 0.05;

}  // namespace

struct DetachedStep::Outcome {
    std::atomic<bool> ended{false};
    std::atomic<bool> held{false};
};

DetachedStep::DetachedStep(std::function<bool()> step) : outcome_(std::make_shared<Outcome>()) {
    std::thread([outcome = outcome_, step = std::move(step)] {
        bool held = false;
        try {
            held = step();
        } catch (const std::exception&) {
            // A step that throws did not hold.
        }
        outcome->held = held;
        outcome->ended = true;
    }).detach();
}

std::optional<bool> DetachedStep::awaitUntil(const Clock& clock, double deadline) const {
    for (;;) {
        if (outcome_->ended) return outcome_->held.load();
        const double left = deadline - clock.uptime();
        if (left <= 0) return std::nullopt;
        clock.sleep(std::min(left, kLookSeconds));
    }
}
