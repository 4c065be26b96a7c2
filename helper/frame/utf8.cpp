// UTF-8 checked, decoded and repaired without ICU, so that the reply writer, which every run passes
// through, never loads it.

#include "frame/utf8.h"

#include <bit>
#include <cstdint>

#include "frame/byte_words.h"

namespace utf8 {

char32_t decodeNext(std::string_view bytes, std::size_t& position) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byteAt(position++);
    if (lead < 0x80) return lead;

    // The lead byte decides the length and narrows the range of the second byte, which rules
    // out overlong forms, surrogates and values above U+10FFFF.
    int continuationCount = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationCount = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationCount = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return replacementCharacter;
    }
    for (int index = 0; index < continuationCount; ++index) {
        if (position >= bytes.size()) return replacementCharacter;
        const unsigned char next = byteAt(position);
        if (next < low || next > high) return replacementCharacter;
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++position;
        low = 0x80;
        high = 0xBF;
    }
    return codePoint;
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

// The well-formed byte sequences of the Unicode standard (its table 3-7), checked without decoding:
// transcripts and logs are validated whole or line by line, mostly ASCII, so ASCII goes through
// 32 bytes at a time, then 8, straight to the first byte beyond it.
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
        const unsigned char lead = data[position];
        if (lead < 0x80) {
            ++position;
            continue;
        }
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) secondLow = 0xA0;   // overlong below U+0800
            if (lead == 0xED) secondHigh = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) secondLow = 0x90;   // overlong below U+10000
            if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (size - position < length) return false;
        if (data[position + 1] < secondLow || data[position + 1] > secondHigh) return false;
        for (std::size_t next = 2; next < length; ++next) {
            if ((data[position + next] & 0xC0) != 0x80) return false;
        }
        position += length;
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
