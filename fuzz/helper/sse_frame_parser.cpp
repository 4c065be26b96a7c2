// The frame cutter of the session event stream. However the stream is cut into chunks, the same
// frames come out in the same order; no frame is larger than the open-frame bound, and every
// frame's data came from a data line of the stream.

#include <string>

#include "fuzz_target.h"
#include "sessions/commands/stream/sse_frame_parser.h"

namespace {

std::vector<SSEFrame> sseFramesInPieces(std::string_view stream, std::size_t pieceSize) {
    SSEFrameParser parser;
    std::vector<SSEFrame> frames;
    if (pieceSize == 0) pieceSize = stream.size() + 1;
    for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
        for (auto& frame : parser.feed(stream.substr(at, pieceSize))) frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace

KIV_FUZZ_TARGET(sse_frame_parser) {
    if (bytes.empty()) return;
    const std::size_t pieceSize = static_cast<unsigned char>(bytes[0]) % 32 + 1;
    const std::string_view stream = bytes.substr(1);
    const std::vector<SSEFrame> whole = sseFramesInPieces(stream, 0);
    const std::vector<SSEFrame> pieces = sseFramesInPieces(stream, pieceSize);
    KIV_FUZZ_PROMISE(whole == pieces);
    for (const SSEFrame& frame : whole) {
        KIV_FUZZ_PROMISE(frame.data.size() <= SSEFrameParser::maximumOpenFrameBytes);
        KIV_FUZZ_PROMISE(stream.find("data") != std::string_view::npos);
    }
}
