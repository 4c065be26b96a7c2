// UTF-8 decoding with repair, and the conversions to and from ICU's UTF-16.

#include "text/utf16_bridge.h"

#include <limits>

#include "frame/helper_error.h"

namespace utf16_bridge {

void appendUTF16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        // For U+1F600 the offset is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten,
        // 0x200, give 0xDE00.
        const char32_t offset = codePoint - 0x10000;
        out += static_cast<char16_t>(0xD800 + (offset >> 10));
        out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
}

UTF16Text toUTF16(std::string_view bytes) {
    // Called only for its exception, so an oversized text is refused before anything is allocated.
    icuLength(bytes.size());
    UTF16Text text;
    text.units.reserve(bytes.size());
    text.byteOffsets.reserve(bytes.size() + 1);
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t start = position;
        // ASCII, most of any text, is one unit for one byte: no decoding on the way.
        if (static_cast<unsigned char>(bytes[position]) < 0x80) {
            text.units.push_back(static_cast<char16_t>(bytes[position]));
            text.byteOffsets.push_back(position++);
            continue;
        }
        appendUTF16(text.units, decodeNext(bytes, position));
        // Both halves of a surrogate pair map to the start of their code point.
        text.byteOffsets.resize(text.units.size(), start);
    }
    // Closes the table so that a boundary after the last unit can be looked up too: "a" followed
    // by U+1F600 has three units and the offsets 0, 1, 1, 5.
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
        // The bound on the index comes before the look at the next unit, so a high half at the
        // very end is treated as unpaired. 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (highSurrogate && index + 1 < units.size() && units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF) {
            appendUTF8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[index + 1]) - 0xDC00));
            ++index;
        } else if (highSurrogate || lowSurrogate) {
            // A lone half has no valid UTF-8 form. Only that unit is replaced; the one after it is
            // read on its own in the next round.
            appendUTF8(out, replacementCharacter);
        } else {
            appendUTF8(out, unit);
        }
    }
    return out;
}

int32_t icuLength(std::size_t length) {
    // 2147483647 still passes. A plain cast of more could turn negative, and ICU reads a length of
    // -1 as "ends at the first NUL".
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
