// Logging a failure when it begins and when it ends.
#include "platform/system/load_failure_log.h"

#include <utility>

#include "platform/system/system_log.h"

LoadFailureLog::LoadFailureLog(SystemLog& log, QString area, QString failedPrefix)
    : log_(log), area_(std::move(area)), failedPrefix_(std::move(failedPrefix)) {}

void LoadFailureLog::failed(const QString& failure) {
    if (lasting_ == failure) return;
    lasting_ = failure;
    log_.write(area_, failedPrefix_ + failure);
}

void LoadFailureLog::succeeded() {
    if (!lasting_) return;
    log_.write(area_, QStringLiteral("loads again after: ") + *lasting_);
    lasting_.reset();
}
