/*
 * Percent-encodes text for use in a route or query, one UTF-8 character at a time. Alphanumerics
 * and "-", "_", "." and "~" stay, so "a b&c" becomes "a%20b%26c".
 */
#include "context/query_escape.h"

#include "text/unicode_text.h"

namespace {

// The length of the UTF-8 sequence that begins with `lead` (the text is known to be valid).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

bool isKept(std::string_view character) {
    if (character.size() == 1) {
        const char c = character[0];
        if (c == '-' || c == '_' || c == '.' || c == '~') return true;
    }
    return unicode_text::isAlphanumeric(character);
}

}  // namespace

std::string queryEscape(std::string_view text) {
    // Invalid UTF-8 comes back unescaped, because sequenceLength can step correctly only through
    // valid text.
    if (!unicode_text::isValidUTF8(text)) return std::string(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
        const std::string_view character = text.substr(at, length);
        if (isKept(character)) {
            escaped += character;
        } else {
            // Each byte of the character gets its own escape: 0x2F splits into 2 and F and gives
            // "%2F".
            for (unsigned char byte : character) {
                escaped += '%';
                escaped += kHex[byte >> 4];
                escaped += kHex[byte & 0x0F];
            }
        }
        at += length;
    }
    return escaped;
}
