/*
 * Reads a file in chunks and hands its lines, as views with their file offsets, to a callback. The
 * other entry points all end in forEachPlacedJsonlLine, which joins lines across chunk borders;
 * the transcript functions only choose between one full pass and a head pass followed by a tail
 * pass. A file that cannot be opened yields no lines, so a caller cannot tell it from an empty
 * one.
 */
#include "sessions/discovery/transcript_lines.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "sessions/discovery/agent_files.h"
#include "text/unicode_text.h"

namespace {

constexpr std::size_t kReadChunkBytes = 262144;
// Pending bytes without a line feed past this are thrown away: twice the line cap.
constexpr std::size_t kPendingLimitBytes = 400000;

void deliver(std::string_view line, std::int64_t offset, const PlacedLineBody& body, LineEncodingCheck check) {
    if (line.empty() || line.size() > claudeTranscriptMaxLineBytes) return;
    if (check == LineEncodingCheck::reader && !unicode_text::isValidUTF8(line)) return;
    body(line, offset);
}

}  // namespace

void forEachClaudeJsonlLine(const std::filesystem::path& file, std::optional<ByteRange> range,
                            bool dropPartialFirstLine, const LineBody& body) {
    forEachPlacedJsonlLine(file, range, dropPartialFirstLine, [&body](std::string_view line, std::int64_t) { body(line); });
}

void forEachPlacedJsonlLine(const std::filesystem::path& file, std::optional<ByteRange> range,
                            bool dropPartialFirstLine, const PlacedLineBody& body, LineEncodingCheck check) {
    // A link is not the agent's own transcript, wherever it points.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (descriptor < 0) return;
    struct stat facts {};
    // Asked of the open descriptor, so the answer is about the very file that is then read;
    // O_NONBLOCK keeps a FIFO from blocking the open before it is refused here.
    if (fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close(descriptor);
        return;
    }
    std::uint64_t budget = UINT64_MAX;
    off_t position = 0;
    if (range) {
        position = static_cast<off_t>(std::max<std::int64_t>(0, range->lower));
        budget = static_cast<std::uint64_t>(std::max<std::int64_t>(0, range->upper - range->lower));
    }
    std::string pending;
    // The file offset of pending's first byte.
    std::int64_t pendingOffset = position;
    // A short range (one line read again) needs no full-sized buffer.
    std::string chunk(static_cast<size_t>(std::min<std::uint64_t>(kReadChunkBytes, budget)), '\0');
    bool skipFirst = dropPartialFirstLine;
    bool endOfFile = false;
    while (budget >= 1) {
        const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(kReadChunkBytes, budget));
        const ssize_t count = pread(descriptor, chunk.data(), wanted, position);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            endOfFile = true;
            break;
        }
        position += count;
        budget -= static_cast<std::uint64_t>(count);
        pending.append(chunk.data(), static_cast<size_t>(count));
        size_t lineStart = 0;
        for (size_t feed = pending.find('\n'); feed != std::string::npos; feed = pending.find('\n', lineStart)) {
            // The view points into pending, which is erased below, so the callback must copy what
            // it keeps.
            const std::string_view line(pending.data() + lineStart, feed - lineStart);
            // The first line is dropped even when the range starts exactly at its beginning, as
            // the byte before the range is not looked at.
            if (skipFirst) {
                skipFirst = false;
            } else {
                deliver(line, pendingOffset + static_cast<std::int64_t>(lineStart), body, check);
            }
            lineStart = feed + 1;
        }
        // Only the unfinished line stays: with pending at offset 1000 and 300 bytes of finished
        // lines, the rest starts at 1300.
        pending.erase(0, lineStart);
        pendingOffset += static_cast<std::int64_t>(lineStart);
        if (pending.size() > kPendingLimitBytes) {
            pending.clear();
            pendingOffset = position;
        }
    }
    // A range that ends at the file's size uses up its budget before a read can return 0, so its
    // unterminated last line is held back; one byte more, as rereadTurn asks for, delivers it.
    if (endOfFile && !pending.empty() && !skipFirst) deliver(pending, pendingOffset, body, check);
    close(descriptor);
}

bool forEachTranscriptLine(const std::filesystem::path& file, const LineBody& body, std::int64_t tailWindowBytes) {
    return forEachPlacedTranscriptLine(
        file, [&body](std::string_view line, std::int64_t) { body(line); }, tailWindowBytes);
}

bool forEachPlacedTranscriptLine(const std::filesystem::path& file, const PlacedLineBody& body,
                                 std::int64_t tailWindowBytes, LineEncodingCheck check) {
    const std::int64_t size = std::max<std::int64_t>(0, fileFacts(file).size);
    const std::int64_t tail = std::max<std::int64_t>(0, tailWindowBytes);
    if (tail < size) {
        // With a size of 1,000,000 and a tail of 990,000 the head is 10,000 bytes. Even where the
        // windows meet, a line crossing the border comes from neither: the head ends before its
        // line feed and the tail drops up to it.
        const std::int64_t headLength = std::min(transcriptHeadBytes, std::max<std::int64_t>(0, size - tail));
        forEachPlacedJsonlLine(file, ByteRange{0, headLength}, false, body, check);
        forEachPlacedJsonlLine(file, ByteRange{size - tail, size}, true, body, check);
        return true;
    }
    forEachPlacedJsonlLine(file, std::nullopt, false, body, check);
    return false;
}
