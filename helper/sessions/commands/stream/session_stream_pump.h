#pragma once
// The receiving end of one session event stream. The transfer's thread hands it the response
// head and each chunk of the body; it cuts the chunks into frames, relays each frame's JSON object
// as one line, notes the "done" event and the time of the last chunk, and tells the watching
// thread when the transfer has ended. The watcher only ever reads a snapshot taken under the lock.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "frame/clock.h"
#include "http/http_transfer.h"
#include "sessions/commands/stream/sse_frame_parser.h"

struct SessionStreamSnapshot {
    // Frames with data received so far, whether or not their data was a JSON object.
    std::int64_t frames = 0;
    // Uptime of the helper's clock when the last chunk arrived (the pump's creation before any).
    double lastFrameAt = 0;
    // The server sent the event with kind "status" and state "done".
    bool done = false;
    // The response's HTTP status, once a response head arrived.
    std::optional<int> status;
};

class SessionStreamPump final : public HTTPTransferReceiver {
public:
    using Write = std::function<void(const std::string& line)>;

    // `write` receives each event line, in order, always from the transfer's thread and never
    // under the pump's lock.
    SessionStreamPump(Write write, const Clock& clock);

    // Records the status and lets the transfer go on whatever it is: the watcher ends a stream
    // whose status is not 200.
    bool receiveHead(const HTTPResponseHead& head) override;
    // False once the "done" event came, which ends the transfer.
    bool receiveBody(std::string_view bytes) override;
    // The transfer ended, however it ended; wakes the watcher.
    void finish();

    // Whether the transfer has ended, waiting at most `seconds` for it.
    bool waitFinished(double seconds);
    SessionStreamSnapshot snapshot() const;

private:
    // The chunk as text: bytes of a character the chunk does not finish wait for the next chunk,
    // and an ill-formed sequence reads as U+FFFD, so no chunk is ever lost. Valid until the next call.
    std::string_view decodedText(std::string_view bytes);

    const Write write_;
    const Clock& clock_;

    mutable std::mutex lock_;
    SSEFrameParser parser_;
    std::string unfinishedCharacter_;
    std::string decodedStorage_;
    std::int64_t frames_ = 0;
    double lastFrameAt_;
    bool done_ = false;
    std::optional<int> httpStatus_;
    bool finished_ = false;
    std::condition_variable finishedCondition_;
};
