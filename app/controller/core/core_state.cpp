// Counting foreground work so that busy ends only when the last of it has ended, and the notice
// tied to the server state it told of.
#include "controller/core/core_state.h"

CoreState::CoreState(QObject* parent) : ModelState(parent) {
    noticeFollowing_ = notice.follow([this](const std::optional<CoreNotice>&) { noticeState_.reset(); });
    statusFollowing_ = status.follow([this](const ServerStatus& now) {
        if (noticeState_ && now.runtimeState != *noticeState_) notice.set(std::nullopt);
    });
}

void CoreState::tieNoticeToServerState() {
    if (notice.get()) noticeState_ = status->runtimeState;
}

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
