// Running the calls of a cancellable chain.
#include "controller/core/helper_task.h"

#include <QTimer>

HelperTask::HelperTask() : state_(std::make_shared<State>()) {}

void HelperTask::cancel() const {
    // The flag is set before the call is stopped, so a completion that starts the next step is
    // already refused by run().
    state_->cancelled = true;
    state_->current.cancel();
}

bool HelperTask::isCancelled() const { return state_->cancelled; }

HelperCall HelperTask::run(HelperRunner& runner, const HelperRequest& request, QObject* context,
                           HelperCompletionHandler completion) const {
    if (state_->cancelled) {
        auto refused = std::make_shared<HelperCallState>(context, std::move(completion), HelperProgressHandler());
        // The lambda keeps the refused call alive until the timer fires, and the delay keeps the
        // completion from running inside run().
        QTimer::singleShot(0, [refused] { refused->deliverResult(HelperClientError::cancelled()); });
        return HelperCall(refused);
    }
    const HelperCall call = runner.run(request, context, std::move(completion));
    // Each run replaces the call held here, so cancel() reaches the latest one only.
    state_->current = WeakHelperCall(call);
    return call;
}
