// Start and cancel of one helper run under one lock.
#include "helper_client/helper_process_cancellation.h"

#include <cerrno>

int HelperProcessCancellation::launch(HelperProcess& process, const QString& executable,
                                      const QStringList& arguments, bool withInputPipe) {
    std::lock_guard guard(lock_);
    if (cancelled_) return ECANCELED;
    const int failure = process.start(executable, arguments, withInputPipe);
    // Even after a failure a child may exist (started, then its pipes could not be set up); it is
    // kept here so that a cancel still reaches it until the run's cleanup stops it.
    process_ = &process;
    return failure;
}

void HelperProcessCancellation::cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    if (process_) process_->terminate();
}

bool HelperProcessCancellation::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void HelperProcessCancellation::clear() {
    std::lock_guard guard(lock_);
    process_ = nullptr;
}
