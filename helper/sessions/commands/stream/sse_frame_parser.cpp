// The frame cutter of the session event stream.

#include "sessions/commands/stream/sse_frame_parser.h"

#include "frame/whitespace_trim.h"

namespace {

// The value of a "name:" line: after "name: " unchanged, after "name:" without the space trimmed of
// spaces and tabs; nothing when the line is another field.
std::optional<std::string_view> sseFieldValue(std::string_view line, std::string_view name) {
    if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") return std::nullopt;
    const std::string_view rest = line.substr(name.size() + 1);
    if (rest.starts_with(' ')) return rest.substr(1);
    return trimmedSpacesAndTabs(rest);
}

std::optional<SSEFrame> sseFrameOfBlock(std::string_view block) {
    SSEFrame frame;
    bool hasData = false;
    while (true) {
        const auto end = block.find('\n');
        const std::string_view line = block.substr(0, end);
        if (const auto id = sseFieldValue(line, "id")) {
            frame.id = std::string(*id);
        } else if (const auto data = sseFieldValue(line, "data")) {
            if (hasData) frame.data += '\n';
            frame.data += *data;
            hasData = true;
        }
        if (end == std::string_view::npos) break;
        block.remove_prefix(end + 1);
    }
    if (!hasData) return std::nullopt;
    return frame;
}

}  // namespace

std::string_view SSEFrameParser::withLineFeeds(std::string_view text) {
    if (!afterCarriageReturn_ && text.find('\r') == std::string_view::npos) return text;
    normalized_.clear();
    for (const char c : text) {
        const bool secondHalfOfPair = afterCarriageReturn_ && c == '\n';
        afterCarriageReturn_ = c == '\r';
        if (secondHalfOfPair) continue;
        normalized_.push_back(afterCarriageReturn_ ? '\n' : c);
    }
    return normalized_;
}

std::vector<SSEFrame> SSEFrameParser::feed(std::string_view arrived) {
    const std::string_view text = withLineFeeds(arrived);
    // The kept tail holds no blank line, but its last line feed may begin one with this chunk.
    std::size_t searchFrom = buffer_.empty() ? 0 : buffer_.size() - 1;
    buffer_.append(text);
    std::vector<SSEFrame> frames;
    std::size_t blockStart = 0;
    for (auto blank = buffer_.find("\n\n", searchFrom); blank != std::string::npos;
         blank = buffer_.find("\n\n", blockStart)) {
        if (droppingOversizedFrame_) {
            droppingOversizedFrame_ = false;
        } else if (auto frame = sseFrameOfBlock(std::string_view(buffer_).substr(blockStart, blank - blockStart))) {
            frames.push_back(std::move(*frame));
        }
        blockStart = blank + 2;
    }
    buffer_.erase(0, blockStart);
    if (buffer_.size() > maximumOpenFrameBytes) {
        droppingOversizedFrame_ = true;
        // Cleared in place: a stream that keeps overflowing reuses the same memory.
        const bool endsWithLineFeed = buffer_.back() == '\n';
        buffer_.clear();
        if (endsWithLineFeed) buffer_.push_back('\n');
    }
    return frames;
}
