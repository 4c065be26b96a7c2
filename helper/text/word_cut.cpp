#include "text/word_cut.h"

#include <algorithm>

#include "text/unicode_text.h"

namespace word_cut {

namespace {

constexpr std::string_view kEllipsis = "…";

bool isWordBreak(const std::string& character) { return unicode_text::isWhitespace(character); }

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
    const std::vector<std::string> characters = unicode_text::graphemeSlice(text, 0, maxChars + 1);
    if (characters.size() <= maxChars) return std::string(text);
    if (maxChars == 0) return "";
    // One character is left for the ellipsis; the one after the kept ones tells whether a word runs on.
    std::size_t end = maxChars - 1;
    if (!isWordBreak(characters[end])) end = endBeforeCutWord(characters, 0, end);
    while (end > 0 && isWordBreak(characters[end - 1])) --end;
    // A text that is all white space up to the cut is cut where it is.
    if (end == 0) end = maxChars - 1;
    std::string cut;
    for (std::size_t index = 0; index < end; ++index) cut += characters[index];
    return cut.append(kEllipsis);
}

}  // namespace word_cut
