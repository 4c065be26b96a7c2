#pragma once
// The strict UTF-8 rule both deliverables read text by: the helper's UTF-8 check and repair and the
// application's JSON reader must agree on which bytes are one character, so the rule is written
// once, here, as the well-formed byte sequences of the Unicode standard (its table 3-7).

#include <cstddef>
#include <string_view>

namespace kiv_shared {

struct UTF8Sequence {
    // The bytes the sequence takes: the whole of a well-formed one; of an ill-formed one its maximal
    // well-formed prefix, at least one byte (the part a decoder replaces with U+FFFD and skips,
    // as Unicode recommends).
    std::size_t length;
    bool wellFormed;
    char32_t codePoint;  // of a well-formed sequence only
};

// The sequence that starts at bytes[position], which must lie within the bytes.
constexpr UTF8Sequence utf8SequenceAt(std::string_view bytes, std::size_t position) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80) return {1, true, lead};

    // The lead byte decides the length and narrows the range of the second byte, which rules out
    // overlong forms, surrogates and values above U+10FFFF.
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {1, false, 0};
    }
    for (std::size_t index = 1; index < length; ++index) {
        if (position + index >= bytes.size()) return {index, false, 0};
        const unsigned char next = byteAt(position + index);
        if (next < low || next > high) return {index, false, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, codePoint};
}

}  // namespace kiv_shared
