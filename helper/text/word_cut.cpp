#include "text/word_cut.h"

#include <algorithm>

#include "text/unicode_text.h"

namespace word_cut {

namespace {

constexpr std::string_view kEllipsis = "…";

bool isWordBreak(std::string_view character) { return unicode_text::isWhitespace(character); }

}  // namespace

std::size_t endBeforeCutWord(const std::vector<std::string>& characters, std::size_t floor, std::size_t end) {
    end = std::min(end, characters.size());
    if (end == 0 || isWordBreak(characters[end - 1])) return end;
    const std::size_t nearest = end - std::min(longestWordMoved, end);
    for (std::size_t at = end; at > std::max(floor, nearest); --at) {
        if (isWordBreak(characters[at - 1])) return at;
    }
    return end;
}

std::string cutAtWord(std::string_view text, std::size_t maxChars) {
    if (unicode_text::fitsCharacters(text, maxChars)) return std::string(text);
    const std::size_t maxBytes = unicode_text::bytesForCharacters(maxChars);
    if (maxBytes < kEllipsis.size()) return "";
    // One character and its bytes are left for the ellipsis.
    std::string repaired;
    const std::string_view valid = unicode_text::isValidUTF8(text) ? text : (repaired = unicode_text::validUTF8(text));
    const unicode_text::GraphemeWindow window =
        unicode_text::graphemeWindow(valid, 0, maxChars - 1, maxBytes - kEllipsis.size());
    const std::vector<std::string>& characters = window.graphemes;
    std::size_t kept = 0;
    for (const std::string& character : characters) kept += character.size();
    // A word runs on past the cut unless white space follows it.
    std::size_t end = characters.size();
    if (!isWordBreak(valid.substr(kept))) end = endBeforeCutWord(characters, 0, end);
    while (end > 0 && isWordBreak(characters[end - 1])) --end;
    // A text that is all white space up to the cut is cut where it is.
    if (end == 0) end = characters.size();
    std::string cut;
    for (std::size_t index = 0; index < end; ++index) cut += characters[index];
    return cut.append(kEllipsis);
}

}  // namespace word_cut
