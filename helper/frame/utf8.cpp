// UTF-8 checked, decoded and repaired without ICU, so that the reply writer, which every run passes
// through, never loads it.

#include "frame/utf8.h"

#include <bit>
#include <cstdint>

#include "frame/byte_words.h"
#include "kiv_shared/utf8_sequence.h"

namespace utf8 {

char32_t decodeNext(std::string_view bytes, std::size_t& position) {
    const kiv_shared::UTF8Sequence sequence = kiv_shared::utf8SequenceAt(bytes, position);
    position += sequence.length;
    return sequence.wellFormed ? sequence.codePoint : replacementCharacter;
}

void appendUTF8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The well-formed sequences of kiv_shared/utf8_sequence.h: transcripts and logs are validated whole
// or line by line, mostly ASCII, so ASCII goes through 32 bytes at a time, then 8, straight to the
// first byte beyond it.
bool isValidUTF8(std::string_view bytes) {
    using byte_words::kHighBits;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t position = 0;
    while (position < size) {
        while (size - position >= 32) {
            const char* block = bytes.data() + position;
            if (((byte_words::load(block) | byte_words::load(block + 8) | byte_words::load(block + 16) |
                  byte_words::load(block + 24)) & kHighBits) != 0) {
                break;
            }
            position += 32;
        }
        while (size - position >= 8) {
            // The lowest-addressed byte with its high bit set.
            if (const std::uint64_t high = byte_words::load(bytes.data() + position) & kHighBits; high != 0) {
                const int bit = std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
                position += static_cast<std::size_t>(bit) / 8;
                break;
            }
            position += 8;
        }
        if (position == size) break;
        if (data[position] < 0x80) {
            ++position;
            continue;
        }
        const kiv_shared::UTF8Sequence sequence = kiv_shared::utf8SequenceAt(bytes, position);
        if (!sequence.wellFormed) return false;
        position += sequence.length;
    }
    return true;
}

std::string validUTF8(std::string_view bytes) {
    if (isValidUTF8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t position = 0;
    while (position < bytes.size()) appendUTF8(out, decodeNext(bytes, position));
    return out;
}

}  // namespace utf8
