#pragma once
// Cuts the text of a server-sent-events stream into frames as it arrives: a frame ends at a blank
// line (a line ends at CR LF, a lone CR or a lone LF, as the event-stream format allows), its
// "id:" line names it and its "data:" lines carry its payload. Only the open tail is kept between
// chunks, and that tail is bounded, so a server that never ends a frame cannot make the helper
// hold its whole stream.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SSEFrame {
    std::optional<std::string> id;
    // The frame's data lines joined with line feeds.
    std::string data;

    bool operator==(const SSEFrame&) const = default;
};

class SSEFrameParser {
public:
    // The longest open frame kept; one that grows past it is dropped whole, up to its blank line.
    static constexpr std::size_t maximumOpenFrameBytes = 4 * 1024 * 1024;

    // The frames this chunk completes, in order: blocks without a data line (comments, a lone id)
    // give none, and no id carries over from one frame to the next.
    std::vector<SSEFrame> feed(std::string_view text);

private:
    // The chunk with every line end as one line feed; a CR that ends a chunk ends its line at
    // once, and a line feed that begins the next chunk then completes the pair.
    std::string_view withLineFeeds(std::string_view text);

    std::string buffer_;
    std::string normalized_;
    bool afterCarriageReturn_ = false;
    // Inside a frame that outgrew the bound: everything up to its blank line is dropped.
    bool droppingOversizedFrame_ = false;
};
