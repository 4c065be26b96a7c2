// The trimming of a child's output: Unicode white space at both ends, without ICU, and in
// agreement with the ICU-backed trimming used elsewhere in the helper.

#include <gtest/gtest.h>

#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

TEST(TrimWhitespaceAndNewlines, RemovesUnicodeSpacesAndBreaksAtBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"\n  a b\n\nc \t\n", "a b\n\nc"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},      // no-break space, ideographic space
        {"\xE2\x80\xA8x\xC2\x85", "x"},      // line separator, next line
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero-width space is not white space
        {"x\xE2\x80\x80y", "x\xE2\x80\x80y"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(text), expected) << testing::PrintToString(text);
    }
}

TEST(TrimWhitespaceAndNewlines, AgreesWithTheUnicodeWhiteSpaceProperty) {
    // Every code point up to U+3100 (all white space lies below it), placed at both ends of "x".
    for (char32_t codePoint = 1; codePoint <= 0x3100; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
        std::string encoded;
        if (codePoint < 0x80) {
            encoded = static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            encoded = {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
        } else {
            encoded = {static_cast<char>(0xE0 | (codePoint >> 12)), static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (codePoint & 0x3F))};
        }
        const std::string text = encoded + "x" + encoded;
        const std::string expected = unicode_text::isWhitespace(encoded) ? "x" : text;
        EXPECT_EQ(trimWhitespaceAndNewlines(text), expected)
            << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
}

}  // namespace
