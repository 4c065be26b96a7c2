// Tool output, environment values and file contents are compared after trimming; a non-ASCII
// space (no-break space, ideographic space) must go as surely as a line feed.

#include "frame/whitespace_trim.h"

#include <array>
#include <string_view>

namespace {

// The UTF-8 encodings of the characters that count as white space or line breaks.
constexpr std::array<std::string_view, 25> whitespaceEncodings{
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The tab and the space separators only: the same list without the line breaks.
constexpr std::array<std::string_view, 18> blankEncodings{
    "\t", " ", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

template <size_t Count>
size_t leadingLength(std::string_view text, const std::array<std::string_view, Count>& encodings) {
    for (std::string_view encoding : encodings) {
        if (text.starts_with(encoding)) return encoding.size();
    }
    return 0;
}

template <size_t Count>
size_t trailingLength(std::string_view text, const std::array<std::string_view, Count>& encodings) {
    for (std::string_view encoding : encodings) {
        if (text.ends_with(encoding)) return encoding.size();
    }
    return 0;
}

// Every encoding above begins and ends with a byte that is a space, a control or beyond ASCII, so
// most texts are seen to need no trimming from their first and last bytes alone.
bool mayBeSpaceByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value <= ' ' || value >= 0x80;
}

template <size_t Count>
std::string trimmed(std::string text, const std::array<std::string_view, Count>& encodings) {
    if (!text.empty() && !mayBeSpaceByte(text.front()) && !mayBeSpaceByte(text.back())) {
        return text;
    }
    std::string_view kept = text;
    while (size_t length = leadingLength(kept, encodings)) kept.remove_prefix(length);
    while (size_t length = trailingLength(kept, encodings)) kept.remove_suffix(length);
    size_t start = static_cast<size_t>(kept.data() - text.data());
    text.erase(start + kept.size());
    text.erase(0, start);
    return text;
}

}  // namespace

std::string trimWhitespaceAndNewlines(std::string text) { return trimmed(std::move(text), whitespaceEncodings); }

std::string trimWhitespace(std::string text) { return trimmed(std::move(text), blankEncodings); }

std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
