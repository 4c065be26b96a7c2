// Counting foreground work so that busy ends only when the last of it has ended.
#include "controller/core_state.h"

CoreState::CoreState(QObject* parent) : ModelState(parent) {}

void CoreState::withdrawFailureNotice() {
    if (notice.get() && notice.get()->failure) notice.set(std::nullopt);
}

bool CoreState::tryBeginOperation() {
    if (busy()) return false;
    beginForegroundWork();
    return true;
}

void CoreState::beginForegroundWork() {
    ++foregroundWork_;
    publishBusy();
}

void CoreState::endForegroundWork() {
    Q_ASSERT(foregroundWork_ > 0);
    if (foregroundWork_ > 0) --foregroundWork_;
    publishBusy();
}

void CoreState::publishBusy() {
    busy_.set(foregroundWork_ > 0);
}
