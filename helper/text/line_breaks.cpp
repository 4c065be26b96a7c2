#include "text/line_breaks.h"

namespace {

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

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t lineStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        const size_t breakLength = lineBreakLength(text, position);
        if (breakLength == 0) {
            ++position;
            continue;
        }
        if (position > lineStart) lines.emplace_back(text.substr(lineStart, position - lineStart));
        position += breakLength;
        lineStart = position;
    }
    if (position > lineStart) lines.emplace_back(text.substr(lineStart));
    return lines;
}
