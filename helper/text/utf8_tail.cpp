// Finding a character cut by the end of a byte range, without decoding the whole range.

#include "text/utf8_tail.h"

namespace utf8_tail {

namespace {

// The length a UTF-8 sequence announces in its first byte; 0 for a byte that starts none.
std::size_t announcedLength(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) return 1;
    if ((value & 0xE0) == 0xC0) return 2;
    if ((value & 0xF0) == 0xE0) return 3;
    if ((value & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t unfinishedLength(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const char byte = bytes[bytes.size() - back];
        if (isContinuationByte(byte)) continue;
        return announcedLength(byte) > back ? back : 0;
    }
    return 0;
}

}  // namespace utf8_tail
