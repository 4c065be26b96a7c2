// Logging a failure when it begins and when it ends.
#include "platform/system/load_failure_log.h"

#include <utility>

#include "models/status/server_state_words.h"
#include "platform/system/system_log.h"

LoadFailureLog::LoadFailureLog(SystemLog& log, QString area, QString failedPrefix)
    : log_(log), area_(std::move(area)), failedPrefix_(std::move(failedPrefix)) {}

void LoadFailureLog::failed(const ServerStatus& status, const QString& description) {
    // lasting_ is left alone here, so a failure logged before the server stopped still gets its
    // closing line.
    if (server_state_words::restsQuietly(status)) return;
    const QString failure = server_state_words::failureLine(status, description);
    // Only the same text as last time is silent; a changed one is logged without a closing line
    // for the former.
    if (lasting_ == failure) return;
    lasting_ = failure;
    log_.write(area_, failedPrefix_ + failure);
}

void LoadFailureLog::succeeded() {
    if (!lasting_) return;
    log_.write(area_, QStringLiteral("loads again after: ") + *lasting_);
    lasting_.reset();
}
