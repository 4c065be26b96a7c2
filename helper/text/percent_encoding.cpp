#include "text/percent_encoding.h"

#include "text/unicode_text.h"

namespace {

bool isASCIIAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isKeptCharacter(std::string_view character, const PercentEncodingKeeps& keeps) {
    if (character.size() == 1) {
        return isASCIIAlphanumeric(character[0]) || keeps.punctuation.find(character[0]) != std::string_view::npos;
    }
    return keeps.alphanumericsOfAnyScript && unicode_text::isAlphanumeric(character);
}

}  // namespace

std::string percentEncoded(std::string_view input, const PercentEncodingKeeps& keeps) {
    const std::string repaired = unicode_text::validUTF8(input);
    const std::string_view text = repaired;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = unicode_text::utf8SequenceLength(static_cast<unsigned char>(text[at]));
        const std::string_view character = text.substr(at, length);
        if (isKeptCharacter(character, keeps)) {
            escaped += character;
        } else {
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
