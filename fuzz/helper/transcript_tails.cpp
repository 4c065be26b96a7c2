// The bounded tail readers of the liveness checks and the transcript line reader: the lines they
// deliver are whole lines of the file (never cut by a window edge, never empty, never over the line
// cap, always UTF-8), the title they find is redacted and short, and widening the window never
// reads more than asked.

#include <fcntl.h>
#include <unistd.h>

#include "fuzz_scratch.h"
#include "sessions/commands/live/claude_tail_activity.h"
#include "sessions/commands/live/codex_rollout_activity.h"
#include "sessions/discovery/transcript_lines.h"
#include "transcript_checks.h"

KIV_FUZZ_TARGET(transcript_tails) {
    if (bytes.size() < 2) return;
    // Two bytes choose the window sizes, so that small files still cross window edges.
    const std::int64_t window = static_cast<unsigned char>(bytes[0]) % 64 + 1;
    const std::int64_t startAt = static_cast<unsigned char>(bytes[1]);
    const std::string_view content = bytes.substr(2);
    const auto file = kiv_fuzz::writeScratchFile(kiv_fuzz::freshScratchFolder(), "tail.jsonl", content);
    const auto size = static_cast<std::int64_t>(content.size());

    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    KIV_FUZZ_PROMISE(descriptor >= 0);
    const std::vector<std::string> lines = claudeTailLines(descriptor, std::min(startAt, size), size);
    ::close(descriptor);
    for (const std::string& line : lines) kiv_fuzz::checkDeliveredLine(line, content);

    claudeTurnFromTail(lines);
    codexTurnFromTail(lines);
    if (const auto title = claudeCustomTitleFromLines(lines)) {
        KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(*title));
        KIV_FUZZ_PROMISE(unicode_text::fitsCharacters(*title, titleRecordMaxChars));
    }
    if (const auto turn = claudeTranscriptTurn(file, window, window * 16); turn && turn->title) {
        KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(*turn->title));
        KIV_FUZZ_PROMISE(unicode_text::fitsCharacters(*turn->title, titleRecordMaxChars));
    }

    std::int64_t delivered = 0;
    forEachTranscriptLine(
        file,
        [&](std::string_view line) {
            kiv_fuzz::checkDeliveredLine(line, content);
            delivered += static_cast<std::int64_t>(line.size()) + 1;
        },
        window);
    KIV_FUZZ_PROMISE(delivered <= size + 1);
    forEachClaudeJsonlLine(file, ByteRange{std::min(startAt, size), size}, true,
                           [&](std::string_view line) { kiv_fuzz::checkDeliveredLine(line, content); });
}
