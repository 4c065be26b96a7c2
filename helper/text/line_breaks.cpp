#include "text/line_breaks.h"

#include <array>
#include <cstdint>

#include "frame/byte_words.h"

namespace {

// The bytes that can begin a line break: most bytes of a text are none of them.
constexpr std::array<bool, 256> lineBreakLeads = [] {
    std::array<bool, 256> leads{};
    for (const unsigned char byte : {0x0A, 0x0B, 0x0C, 0x0D, 0xC2, 0xE2}) leads[byte] = true;
    return leads;
}();

// The length in bytes of the line break that starts at `position`, or 0.
size_t lineBreakLength(std::string_view text, size_t position) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte == '\r') return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
    if (byte == '\n' || byte == 0x0B || byte == 0x0C) return 1;
    if (byte == 0xC2 && position + 1 < text.size() && static_cast<unsigned char>(text[position + 1]) == 0x85) {
        return 2;
    }
    if (byte == 0xE2 && position + 2 < text.size() && static_cast<unsigned char>(text[position + 1]) == 0x80) {
        const auto last = static_cast<unsigned char>(text[position + 2]);
        if (last == 0xA8 || last == 0xA9) return 3;
    }
    return 0;
}

}  // namespace

void forEachNonEmptyLine(std::string_view text, const std::function<bool(std::string_view line)>& visit) {
    size_t lineStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (text.size() - position >= 8) {
            const std::uint64_t word = byte_words::load(text.data() + position);
            if (!byte_words::holdsByteBelow(word, 0x0E) && !byte_words::holdsByte(word, 0xC2) &&
                !byte_words::holdsByte(word, 0xE2)) {
                position += 8;
                continue;
            }
        }
        if (!lineBreakLeads[static_cast<unsigned char>(text[position])]) {
            ++position;
            continue;
        }
        const size_t breakLength = lineBreakLength(text, position);
        if (breakLength == 0) {
            ++position;
            continue;
        }
        if (position > lineStart && !visit(text.substr(lineStart, position - lineStart))) return;
        position += breakLength;
        lineStart = position;
    }
    if (position > lineStart) visit(text.substr(lineStart));
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachNonEmptyLine(text, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}
