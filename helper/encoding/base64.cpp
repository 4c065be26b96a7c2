// Table-driven base64; both alphabets share one encoder.
#include "encoding/base64.h"

#include <array>
#include <cstdint>

namespace base64 {

namespace {

constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kURLAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::int8_t kNotInAlphabet = -1;

// Inverts the alphabet at compile time: 'A' maps to 0, '/' to 63, and every other byte, "="
// included, keeps the marker that decode refuses.
constexpr std::array<std::int8_t, 256> standardValues() {
    std::array<std::int8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (size_t i = 0; i < kStandardAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kStandardAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr auto kStandardValues = standardValues();

std::string encodeWith(std::string_view alphabet, std::string_view bytes, bool pad) {
    std::string text;
    // Rounds up to whole groups of four: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        // Takes the 24 bits six at a time from the top: "Man" gives 19, 22, 5, 46, hence "TWFu".
        for (int shift = 18; shift >= 0; shift -= 6) text += alphabet[(group >> shift) & 0x3F];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) return text;
    // One or two bytes remain, and the missing low bits stay zero, as decode requires. A lone "M"
    // gives "TQ", then "==" when padded.
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += alphabet[(group >> 18) & 0x3F];
    text += alphabet[(group >> 12) & 0x3F];
    if (rest == 2) text += alphabet[(group >> 6) & 0x3F];
    if (pad) text.append(3 - rest, '=');
    return text;
}

}  // namespace

std::string encode(std::string_view bytes) { return encodeWith(kStandardAlphabet, bytes, true); }

std::string encodeURLUnpadded(std::string_view bytes) { return encodeWith(kURLAlphabet, bytes, false); }

std::optional<std::string> decode(std::string_view text) {
    // Empty text passes this check and decodes to an empty string, not to nothing.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view data = text.substr(0, text.size() - padding);

    std::string bytes;
    bytes.reserve(data.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bufferedBits = 0;
    for (char c : data) {
        const std::int8_t value = kStandardValues[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet) return std::nullopt;  // also a third "=" or one in the middle
        // Bits already written out are never cleared; they shift off the top of the unsigned
        // buffer, and the masks below ignore them.
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bufferedBits += 6;
        // At most 6 bits wait between characters, so adding 6 completes one byte at most.
        if (bufferedBits >= 8) {
            bufferedBits -= 8;
            bytes += static_cast<char>((buffer >> bufferedBits) & 0xFF);
        }
    }
    // "TQ==" leaves four zero bits and decodes to "M"; "TR==" would give the same byte but leaves
    // 0001, so it is refused.
    const bool leftoverBitsAreZero = (buffer & ((1u << bufferedBits) - 1)) == 0;
    if (!leftoverBitsAreZero) return std::nullopt;
    return bytes;
}

}  // namespace base64
