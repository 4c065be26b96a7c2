// The context guard and the once-only rule of helper call delivery.
#include "helper_client/helper_call.h"

HelperCallState::HelperCallState(QObject* context, HelperCompletionHandler completion,
                                 HelperProgressHandler progress)
    : context_(context), completion_(std::move(completion)), progress_(std::move(progress)) {
    Q_ASSERT_X(context, "HelperCallState", "a helper call needs a context object that guards its callbacks");
}

// Must be set while the call is still open: cancel() runs the hook at most once and returns early
// on a cancelled or finished call.
void HelperCallState::setCancelHook(std::function<void()> hook) {
    cancelHook_ = std::move(hook);
}

void HelperCallState::cancel() {
    if (cancelled_ || finished_) return;
    cancelled_ = true;
    if (std::function<void()> hook = std::move(cancelHook_)) hook();
}

void HelperCallState::deliverProgress(const QString& line) {
    if (cancelled_ || finished_ || !context_ || !progress_) return;
    progress_(line);
}

// Marked finished before the handler runs, so a second result or a cancel() from inside the
// handler does nothing. Clearing the hook and the progress handler releases what they captured.
void HelperCallState::deliverResult(const HelperResult& result) {
    if (finished_) return;
    finished_ = true;
    cancelHook_ = nullptr;
    progress_ = nullptr;
    // Taken out first: the handler may start new calls or destroy the context.
    HelperCompletionHandler completion = std::move(completion_);
    if (!context_ || !completion) return;
    // Cancellation wins even if the work succeeded in the meantime.
    completion(cancelled_ ? HelperResult(HelperClientError::cancelled()) : result);
}

void HelperCall::cancel() const {
    if (state_) state_->cancel();
}

void WeakHelperCall::cancel() const {
    if (const std::shared_ptr<HelperCallState> state = state_.lock()) state->cancel();
}

// A default handle has no call to wait for and counts as finished.
bool HelperCall::isFinished() const {
    return !state_ || state_->isFinished();
}
