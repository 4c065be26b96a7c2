#pragma once
// Where a text shown cut (a title, a search snippet) ends, so that no cut leaves a piece of a word
// behind: the cut moves back to the white space before the word it falls in, and a word too long
// to leave out is cut where it is. Characters are graphemes, and bound bytes too.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace word_cut {

// The farthest a cut moves back to a word break.
inline constexpr std::size_t longestWordMoved = 30;

// The end of `characters[0, end)` when the word at `end` runs on past it: just after the last
// white space among the `longestWordMoved` characters before `end` and not before `floor`, or
// `end` when there is none or the characters already end in white space. The caller trims the
// white space that is left at the end.
std::size_t endBeforeCutWord(const std::vector<std::string>& characters, std::size_t floor, std::size_t end);

// The text whole when it has at most `maxChars` characters in their bytes
// (unicode_text::fitsCharacters); else cut at a word break, white space at its end dropped, with
// "…" after it, `maxChars` characters and unicode_text::bytesForCharacters(maxChars) bytes in all
// at most. A character too long for the bytes is cut inside (unicode_text::graphemeWindow).
std::string cutAtWord(std::string_view text, std::size_t maxChars);

}  // namespace word_cut
