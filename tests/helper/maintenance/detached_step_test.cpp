// A step the home holds up is waited for only until the deadline, on the helper's clock; one that
// ends in time gives its answer; and one left behind still ends by itself once the home answers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "support/manual_helper_clock.h"
#include "unrecorded/detached_step.h"

namespace {

// A manual clock whose sleeps also let a moment of real time pass, for the step's thread to run.
class SteppedClock : public ManualHelperClock {
public:
    void sleep(double seconds) const override {
        ManualHelperClock::sleep(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(DetachedStep, AStepThatEndsInTimeGivesItsAnswer) {
    const struct {
        const char* name;
        std::function<bool()> step;
        bool answer;
    } cases[] = {
        {"held", [] { return true; }, true},
        {"refused", [] { return false; }, false},
        {"threw", []() -> bool { throw std::runtime_error("the disk refused it"); }, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SteppedClock clock;
        const double deadline = clock.uptime() + 120;
        EXPECT_EQ(DetachedStep(row.step).awaitUntil(clock, deadline), row.answer);
        EXPECT_LT(clock.uptime(), deadline);
    }
}

// A step takes real time, whatever the helper's clock says: a clock that tests move at each sleep
// must not leave a save that is still writing, however long the machine makes it take.
TEST(DetachedStep, AStepIsGivenItsSpanInRealTimeOnAClockThatJumps) {
    ManualHelperClock clock;
    const double deadline = clock.uptime() + 2;
    const auto answer = DetachedStep([] {
                            std::this_thread::sleep_for(std::chrono::milliseconds(300));
                            return true;
                        }).awaitUntil(clock, deadline);
    EXPECT_EQ(answer, true) << "left while it was still under way";
}

TEST(DetachedStep, AStepTheHomeHoldsUpIsLeftAtTheDeadlineAndEndsByItselfLater) {
    SteppedClock clock;
    std::promise<void> homeAnswers;
    std::shared_future<void> answered = homeAnswers.get_future().share();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The step is held for its whole span in real time too, so the span is short.
    const double deadline = clock.uptime() + 0.2;

    const auto answer = DetachedStep([answered, ended] {
                            answered.wait();
                            *ended = true;
                            return true;
                        }).awaitUntil(clock, deadline);

    EXPECT_EQ(answer, std::nullopt);
    EXPECT_GE(clock.uptime(), deadline);
    EXPECT_LT(clock.uptime(), deadline + 0.1) << "waited past the deadline";
    EXPECT_FALSE(*ended);
    homeAnswers.set_value();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*ended && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(*ended) << "the step left behind never ended";
}

}  // namespace
