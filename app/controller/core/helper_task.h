#pragma once
// The unit of cancellation of a chain of helper calls, as a view's load on appearance needs it:
// cancelling stops the call that runs, and every later call of the same chain ends at once with
// the cancellation error, so each step takes its failure path instead of reaching the server.
// A task nobody cancels simply runs its calls. Copies refer to the same task.

#include <memory>

#include "helper_client/helper_runner.h"

class HelperTask {
public:
    HelperTask();

    void cancel() const;
    bool isCancelled() const;

    // Starts the request through the runner, or, once the task is cancelled, answers it with the
    // cancellation error on the next event-loop pass without starting anything.
    HelperCall run(HelperRunner& runner, const HelperRequest& request, QObject* context,
                   HelperCompletionHandler completion) const;

private:
    struct State {
        bool cancelled = false;
        // The chain's completions hold the task, so the task holds its call weakly.
        WeakHelperCall current;
    };
    std::shared_ptr<State> state_;
};
