#pragma once
// Reading a JSON Lines transcript line by line in bounded memory: the whole file, one byte range
// of it, or its head and tail windows. A line cut by a window edge, longer than the line cap,
// empty or (unless the caller checks it itself) not UTF-8 is never delivered.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "sessions/rows/session_limits.h"

struct ByteRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
};

using LineBody = std::function<void(std::string_view line)>;
// A line and the file offset of its first byte.
using PlacedLineBody = std::function<void(std::string_view line, std::int64_t offset)>;

// The lines of the file (or of `range`), in file order. With `dropPartialFirstLine` everything up
// to the first line feed is dropped. Only a read that reaches the end of the file delivers a last
// line without a line feed.
void forEachClaudeJsonlLine(const std::filesystem::path& file, std::optional<ByteRange> range,
                            bool dropPartialFirstLine, const LineBody& body);
// Who makes sure a delivered line is UTF-8: the reader, which leaves out a line that is not, or a
// caller that reads such a line itself (the transcript parse repairs it), so that a long
// transcript's bytes are not checked twice.
enum class LineEncodingCheck { reader, caller };

// The same lines, each with its offset in the file, so that a reader can come back to it.
void forEachPlacedJsonlLine(const std::filesystem::path& file, std::optional<ByteRange> range,
                            bool dropPartialFirstLine, const PlacedLineBody& body,
                            LineEncodingCheck check = LineEncodingCheck::reader);
// The whole file when it is at most `tailWindowBytes` long; else its first 64 KiB (never reaching
// into the tail) and its last `tailWindowBytes`. True when part of the file was skipped.
bool forEachTranscriptLine(const std::filesystem::path& file, const LineBody& body,
                           std::int64_t tailWindowBytes = agentSessionTailWindowBytes);
bool forEachPlacedTranscriptLine(const std::filesystem::path& file, const PlacedLineBody& body,
                                 std::int64_t tailWindowBytes = agentSessionTailWindowBytes,
                                 LineEncodingCheck check = LineEncodingCheck::reader);
