// The once-a-second watch of a session event stream and its end reasons.

#include "sessions/commands/stream/session_stream_watch.h"

namespace {

constexpr double kWatchStepSeconds = 1;
// How long a stopped transfer is given to finish before the command ends anyway.
constexpr double kStopGraceSeconds = 2;

std::string httpReason(int status) { return "http_" + std::to_string(status); }

}  // namespace

std::optional<std::string> sessionStreamStopReason(const SessionStreamSnapshot& snapshot, double now,
                                                   double startedAt, double maxSeconds) {
    if (snapshot.status && *snapshot.status != 200) return httpReason(*snapshot.status);
    if (now - snapshot.lastFrameAt > kSessionStreamGapSeconds) return "heartbeat_gap";
    if (now - startedAt > maxSeconds) return "max_seconds";
    return std::nullopt;
}

SessionStreamEnd watchSessionStream(SessionStreamTransfer& transfer, const Clock& clock, double startedAt,
                                    double maxSeconds) {
    std::string reason = "closed";
    while (!transfer.waitFinished(kWatchStepSeconds)) {
        if (auto stop = sessionStreamStopReason(transfer.snapshot(), clock.uptime(), startedAt, maxSeconds)) {
            reason = std::move(*stop);
            transfer.cancel();
            transfer.waitFinished(kStopGraceSeconds);
            break;
        }
    }
    const SessionStreamSnapshot last = transfer.snapshot();
    if (last.done) {
        reason = "done";
    } else if (reason == "closed" && last.status && *last.status != 200) {
        reason = httpReason(*last.status);
    }
    return {reason, last.frames, last.status.value_or(0)};
}
