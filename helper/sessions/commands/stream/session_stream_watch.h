#pragma once
// The watcher of one session event stream: once a second it looks at what the pump has seen and
// ends the stream on a refused status, on silence or at the end of its life, and it names why the
// stream ended. The transfer it watches runs on a thread of its own.

#include <cstdint>
#include <optional>
#include <string>

#include "frame/clock.h"
#include "sessions/commands/stream/session_stream_pump.h"

// Longest silence between two chunks: the server sends a heartbeat every 15 s, so this is two
// missed beats with slack.
inline constexpr double kSessionStreamGapSeconds = 40;
// Longest life of a stream when --max-seconds gives no usable number.
inline constexpr double kSessionStreamDefaultMaxSeconds = 21600;

// The running transfer as the watcher sees it.
class SessionStreamTransfer {
public:
    virtual ~SessionStreamTransfer() = default;
    // Whether the transfer has ended, waiting at most `seconds` for it.
    virtual bool waitFinished(double seconds) = 0;
    virtual SessionStreamSnapshot snapshot() const = 0;
    // Stops the transfer; it then finishes soon after.
    virtual void cancel() = 0;
};

struct SessionStreamEnd {
    // "done", "closed", "http_<status>", "heartbeat_gap" or "max_seconds".
    std::string reason;
    std::int64_t frames = 0;
    // 0 when no response arrived.
    int status = 0;
};

// Why the watcher stops a running stream at uptime `now`, or nothing while it may go on.
std::optional<std::string> sessionStreamStopReason(const SessionStreamSnapshot& snapshot, double now,
                                                   double startedAt, double maxSeconds);

// Watches until the transfer ends or is stopped (then waiting at most 2 s more for its end), and
// reports the end. `startedAt` is the clock's uptime taken just before the transfer started.
SessionStreamEnd watchSessionStream(SessionStreamTransfer& transfer, const Clock& clock, double startedAt,
                                    double maxSeconds);
