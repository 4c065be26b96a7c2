// Frames to event lines, and the state the stream's watcher reads.

#include "sessions/commands/stream/session_stream_pump.h"

#include <chrono>
#include <vector>

#include "frame/json_writer.h"
#include "records/record_file.h"
#include "text/unicode_text.h"
#include "text/utf8_tail.h"

namespace {

// Both members must be present and equal; a member that is not a string compares unequal instead
// of throwing.
bool isDoneEvent(const nlohmann::json& event) {
    const auto kind = event.find("kind");
    const auto state = event.find("state");
    return kind != event.end() && *kind == "status" && state != event.end() && *state == "done";
}

}  // namespace

// The clock is held by reference and must outlive the pump.
SessionStreamPump::SessionStreamPump(Write write, const Clock& clock)
    : write_(std::move(write)), clock_(clock), lastFrameAt_(clock.uptime()) {}

bool SessionStreamPump::receiveHead(const HTTPResponseHead& head) {
    std::lock_guard guard(lock_);
    httpStatus_ = head.status;
    return true;
}

// The result views either `bytes` or `decodedStorage_`. If a chunk ends after the first byte of a
// two-byte "é", that byte is held back and joined to the front of the next chunk.
std::string_view SessionStreamPump::decodedText(std::string_view bytes) {
    // The common chunk, whole characters of valid UTF-8, is read where it lies.
    if (unfinishedCharacter_.empty() && utf8_tail::unfinishedLength(bytes) == 0 && unicode_text::isValidUTF8(bytes)) {
        return bytes;
    }
    std::string joined = std::move(unfinishedCharacter_);
    joined.append(bytes);
    const std::size_t unfinished = utf8_tail::unfinishedLength(joined);
    // The tail is copied out before the next line cuts it off.
    unfinishedCharacter_ = joined.substr(joined.size() - unfinished);
    joined.resize(joined.size() - unfinished);
    // Kept in a member because the returned view would dangle on a local string.
    decodedStorage_ = unicode_text::validUTF8(joined);
    return decodedStorage_;
}

// Parsing and counting happen under the lock, writing after it, so a slow writer does not hold up
// the watcher's snapshots.
bool SessionStreamPump::receiveBody(std::string_view bytes) {
    std::vector<std::string> lines;
    bool sawDone = false;
    {
        std::lock_guard guard(lock_);
        const std::vector<SSEFrame> frames = parser_.feed(decodedText(bytes));
        // Silence is measured on the connection: a heartbeat or half a character counts too.
        lastFrameAt_ = clock_.uptime();
        for (const SSEFrame& frame : frames) {
            // Counted before the data is parsed, so frames that are not relayed are included.
            ++frames_;
            auto event = parseBoundedJSON(frame.data);
            if (!event || !event->is_object()) continue;
            // The frame's id replaces an "id" the event itself carries.
            if (frame.id) (*event)["id"] = *frame.id;
            if (isDoneEvent(*event)) sawDone = true;
            try {
                lines.push_back(json_text::compact(*event));
            } catch (const std::exception&) {
                // An event the writer cannot write is counted but not relayed.
            }
        }
        if (sawDone) done_ = true;
    }
    for (const std::string& line : lines) write_(line);
    // Frames that follow "done" in the same chunk have still been relayed by now.
    return !sawDone;
}

void SessionStreamPump::finish() {
    {
        std::lock_guard guard(lock_);
        finished_ = true;
    }
    finishedCondition_.notify_all();
}

bool SessionStreamPump::waitFinished(double seconds) {
    std::unique_lock guard(lock_);
    // The predicate covers a transfer that finished before the wait began, as well as spurious
    // wake-ups.
    return finishedCondition_.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return finished_; });
}

SessionStreamSnapshot SessionStreamPump::snapshot() const {
    // One lock for all four fields, so they belong to the same moment.
    std::lock_guard guard(lock_);
    return {frames_, lastFrameAt_, done_, httpStatus_};
}
