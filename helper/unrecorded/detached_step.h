#pragma once
// A step that may block for as long as the home stalls (a save to a network home that does not
// answer, a disk that hangs), waited for on the helper's clock only until a deadline: past it the
// caller goes on, and the step, which owns everything it touches, ends by itself whenever the
// home answers. So a bound on time stays a bound on a home that stalls.

#include <functional>
#include <memory>
#include <optional>

class Clock;

class DetachedStep {
public:
    // Starts `step` on a thread of its own. It must own what it uses (copies, shared pointers):
    // it may outlive the caller, and the run that started it.
    explicit DetachedStep(std::function<bool()> step);

    // Sleeps on `clock` until the step has ended or its uptime reached `deadline` (and as much real
    // time has passed, a few seconds at most): the step's answer, or nothing while it is still under way (it is then left
    // to end by itself).
    std::optional<bool> awaitUntil(const Clock& clock, double deadline) const;

private:
    struct Outcome;
    std::shared_ptr<Outcome> outcome_;
};
