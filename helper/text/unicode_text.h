#pragma once
// The helper's one place for Unicode-aware text handling, so that every subsystem counts, cuts,
// compares, classifies and trims text the same way. Texts are UTF-8 in and out; ill-formed
// input is read with each bad sequence as U+FFFD, never refused. Functions that need ICU throw
// HelperError when it cannot be loaded.
//
// A "grapheme" is a user-perceived character (an extended grapheme cluster): "e" plus a
// combining accent, a flag, an emoji family joined by zero-width joiners, or CR LF are one each.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/utf8.h"

namespace unicode_text {

// --- UTF-8 ---

// Checked and repaired without ICU (frame/utf8.h), named here with the rest of the text module.
using utf8::isValidUTF8;
using utf8::validUTF8;
// Every byte below 0x80, so that byte-wise rules suffice (an empty text is ASCII).
bool isASCII(std::string_view text);
bool isASCIIDigit(char c);
// The byte length of the sequence that begins with `lead`, in text known to be valid UTF-8.
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// --- Graphemes ---

std::size_t graphemeCount(std::string_view text);
std::vector<std::string> graphemes(std::string_view text);

// --- Bounds in characters ---
// A grapheme has no longest length (one letter with a million combining marks, or a million
// leading jamo, is one), so a bound on characters alone bounds no bytes: every bound below also
// holds its characters to `bytesForCharacters` bytes.

// Four bytes a character, as many as that many code points take at most, and never fewer than
// one character of the longest kind in use needs (an emoji family with skin tones, some 35 bytes).
std::size_t bytesForCharacters(std::size_t characters);
// At most `maxChars` graphemes in at most bytesForCharacters(maxChars) bytes (counted as valid UTF-8).
bool fitsCharacters(std::string_view text, std::size_t maxChars);

struct GraphemeWindow {
    std::vector<std::string> graphemes;
    // The text has more after them.
    bool textGoesOn = false;
};
// The graphemes from index `first` on, at most `count` of them in at most `maxBytes` bytes: the
// window ends at the last grapheme boundary within both bounds, or, when not even its first
// grapheme fits in `maxBytes`, holds that grapheme cut at its last code point within them. Only the
// text up to the window's end is segmented (at most about twice that), wherever the window starts.
GraphemeWindow graphemeWindow(std::string_view text, std::size_t first, std::size_t count, std::size_t maxBytes);
// The window's graphemes in bytesForCharacters(count) bytes: fewer, or none, when the text ends sooner.
std::vector<std::string> graphemeSlice(std::string_view text, std::size_t first, std::size_t count);
// The first `count` graphemes in bytesForCharacters(count) bytes, by the window's rule: a part of
// a grapheme only when the first alone is longer; the whole text when it fits.
std::string graphemePrefix(std::string_view text, std::size_t count);
// The runs of graphemes between those for which `isSeparator` answers true; empty runs dropped.
std::vector<std::string> splitAtGraphemes(std::string_view text,
                                          const std::function<bool(std::string_view grapheme)>& isSeparator);

// --- Case ---

// The Unicode default full lower-case mapping of each code point, independent of the locale
// and of context ("İ" gives "i̇", "Σ" always "σ").
std::string lowercased(std::string_view text);
// Unicode default case folding ("ß" gives "ss"; the dotless "ı" stays apart from "i").
std::string caseFolded(std::string_view text);
// Equal after case folding, treating canonically equivalent forms (composed or not) as equal.
bool equalsIgnoringCase(std::string_view first, std::string_view second);

// --- Normalisation ---

std::string nfc(std::string_view text);
std::string nfkc(std::string_view text);

// --- Classes of one grapheme ---
// As for a Swift Character: letter, number and white space are decided by the grapheme's first
// code point (Alphabetic; any Numeric_Type, so "٣", "Ⅷ" and "½" are numbers; White_Space).
// An empty text is none of them.

bool isLetter(std::string_view grapheme);
bool isNumber(std::string_view grapheme);
bool isWhitespace(std::string_view grapheme);
// Every code point a letter, mark or number by general category (the platform's
// "alphanumerics" set, which is tested code point by code point).
bool isAlphanumeric(std::string_view grapheme);

}  // namespace unicode_text
