#pragma once
// UTF-8 as the helper reads and writes it, without ICU: the reply writer keeps every line valid
// UTF-8 with these, and the text module (text/unicode_text.h, text/utf16_bridge.h) builds on them.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isValidUTF8(std::string_view bytes);
// The bytes with every ill-formed sequence replaced by U+FFFD; valid UTF-8 comes back unchanged.
std::string validUTF8(std::string_view bytes);

// The code point that starts at `position`, moving `position` past it. An ill-formed sequence
// gives U+FFFD and is skipped by its maximal well-formed prefix (at least one byte), the
// replacement practice that Unicode recommends and that Swift's and ICU's decoders follow.
char32_t decodeNext(std::string_view bytes, std::size_t& position);

void appendUTF8(std::string& out, char32_t codePoint);

}  // namespace utf8
