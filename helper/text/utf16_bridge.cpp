// UTF-8 decoding with repair, and the conversions to and from ICU's UTF-16.

#include "text/utf16_bridge.h"

#include <limits>

#include "frame/helper_error.h"

namespace utf16_bridge {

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

void appendUTF16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        const char32_t offset = codePoint - 0x10000;
        out += static_cast<char16_t>(0xD800 + (offset >> 10));
        out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
}

UTF16Text toUTF16(std::string_view bytes) {
    icuLength(bytes.size());
    UTF16Text text;
    text.units.reserve(bytes.size());
    text.byteOffsets.reserve(bytes.size() + 1);
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t start = position;
        appendUTF16(text.units, decodeNext(bytes, position));
        // Both halves of a surrogate pair map to the start of their code point.
        text.byteOffsets.resize(text.units.size(), start);
    }
    text.byteOffsets.push_back(bytes.size());
    return text;
}

std::string toUTF8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
        if (highSurrogate && index + 1 < units.size() && units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF) {
            appendUTF8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[index + 1]) - 0xDC00));
            ++index;
        } else if (highSurrogate || lowSurrogate) {
            appendUTF8(out, replacementCharacter);
        } else {
            appendUTF8(out, unit);
        }
    }
    return out;
}

int32_t icuLength(std::size_t length) {
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw HelperError("The text is too long for the Unicode text library.");
    }
    return static_cast<int32_t>(length);
}

void throwIcuFailure(UErrorCode status) {
    throw HelperError(std::string("The Unicode text library (ICU) failed: ") + icuFunctions().u_errorName(status) +
                      ".");
}

}  // namespace utf16_bridge
