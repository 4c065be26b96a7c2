// Graphemes, case, normalisation, classes and trimming. ASCII text, the common case for the
// helper's names and options, is handled without ICU where the result is the same.

#include "text/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "text/utf16_bridge.h"
#include "text/utf8_tail.h"

namespace unicode_text {

namespace {

using utf16_bridge::decodeNext;
using utf16_bridge::icuLength;
using utf16_bridge::icuString;
using utf16_bridge::replacementCharacter;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Valid UTF-8 whose code points all lie below U+0300, the first combining mark: ASCII, Latin-1 and
// the Latin extensions, whose two-byte forms lead with 0xC2 to 0xCB.
bool isBelowCombiningMarks(std::string_view validText) {
    return std::all_of(validText.begin(), validText.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0xCC; });
}

char asciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

// The text itself when it is valid UTF-8, else its repaired copy kept in `storage`.
std::string_view validView(std::string_view bytes, std::string& storage) {
    if (isValidUTF8(bytes)) return bytes;
    storage = validUTF8(bytes);
    return storage;
}

char32_t firstCodePoint(std::string_view text) {
    std::size_t position = 0;
    return decodeNext(text, position);
}

// How much of `validText` segmenting needs so that every grapheme boundary up to byte `span` is
// the whole text's: the bytes to the code point boundary at or after `span` and one code point
// more. Whether a boundary falls before a code point depends only on the text before it and on
// that code point (the break rules look back, never further ahead), so a boundary found before
// the code point that ends the shortened text is one of the whole text.
std::size_t segmentedLength(std::string_view validText, std::size_t span) {
    if (span >= validText.size()) return validText.size();
    std::size_t end = span;
    while (end < validText.size() && isContinuation(validText[end])) ++end;
    if (end < validText.size()) end += utf8SequenceLength(static_cast<unsigned char>(validText[end]));
    return std::min(end, validText.size());
}

// Byte offsets of the first `limit` grapheme boundaries after the start, with the start itself
// first, among those up to byte `span` (and, when the text ends sooner, its end): grapheme i spans
// [boundaries[i], boundaries[i + 1]).
std::vector<std::size_t> graphemeBoundaries(std::string_view validText,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                            std::size_t span = std::numeric_limits<std::size_t>::max()) {
    const std::string_view segmented = validText.substr(0, segmentedLength(validText, span));
    std::vector<std::size_t> boundaries{0};
    if (isBelowCombiningMarks(segmented)) {
        // Below U+0300 every code point is a grapheme of its own (nothing there extends, joins,
        // prepends or pairs), except that CR LF is one.
        for (std::size_t end = 1; end <= segmented.size() && boundaries.size() <= limit; ++end) {
            const bool insideCharacter = end < segmented.size() && isContinuation(segmented[end]);
            const bool insideCRLF = end < segmented.size() && segmented[end - 1] == '\r' && segmented[end] == '\n';
            if (!insideCharacter && !insideCRLF) boundaries.push_back(end);
        }
    } else {
        const IcuFunctions& icu = icuFunctions();
        const utf16_bridge::UTF16Text utf16 = utf16_bridge::toUTF16(segmented);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, decltype(icu.ubrk_close)> iterator(
            icu.ubrk_open(UBRK_CHARACTER, "", utf16.units.data(), icuLength(utf16.units.size()), &status),
            icu.ubrk_close);
        if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
        for (int32_t boundary = icu.ubrk_next(iterator.get()); boundary != UBRK_DONE && boundaries.size() <= limit;
             boundary = icu.ubrk_next(iterator.get())) {
            boundaries.push_back(utf16.byteOffsets[static_cast<std::size_t>(boundary)]);
        }
    }
    // The end of a shortened text need not be a boundary of the whole.
    if (segmented.size() < validText.size() && boundaries.back() == segmented.size()) boundaries.pop_back();
    return boundaries;
}

std::size_t saturatingSum(std::size_t first, std::size_t second) {
    return second > std::numeric_limits<std::size_t>::max() - first ? std::numeric_limits<std::size_t>::max()
                                                                    : first + second;
}

// A start of `input` whose repaired form holds more than segmenting `span` bytes of it reads (the
// code point past the span and a repaired byte's growth), cut before a character it would split;
// the whole input when that is hardly longer.
std::string_view startSegmentedWhole(std::string_view input, std::size_t span) {
    constexpr std::size_t margin = 16;
    if (input.size() <= margin || input.size() - margin <= span) return input;
    const std::string_view start = input.substr(0, span + margin);
    return start.substr(0, start.size() - utf8_tail::unfinishedLength(start));
}

using NormalizerInstance = const UNormalizer2* (*)(UErrorCode*);

std::u16string normalized(NormalizerInstance instance, std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = instance(&status);
    if (U_FAILURE(status)) utf16_bridge::throwIcuFailure(status);
    return icuString(text.size(), [&](UChar* destination, int32_t capacity, UErrorCode* error) {
        return icuFunctions().unorm2_normalize(normalizer, text.data(), icuLength(text.size()), destination, capacity,
                                               error);
    });
}

// ASCII is already in every normal form, so it does not need ICU.
std::string normalizedText(std::string_view input, NormalizerInstance IcuFunctions::*instance) {
    if (isAscii(input)) return std::string(input);
    return utf16_bridge::toUTF8(normalized(icuFunctions().*instance, utf16_bridge::toUTF16(input).units));
}

std::u16string foldedUnits(std::u16string_view text) {
    return icuString(text.size(), [&](UChar* destination, int32_t capacity, UErrorCode* error) {
        return icuFunctions().u_strFoldCase(destination, capacity, text.data(), icuLength(text.size()),
                                            U_FOLD_CASE_DEFAULT, error);
    });
}

// The form in which canonically equivalent, case-variant texts become equal:
// NFC(fold(NFD(text))), so that folding also sees the parts of precomposed characters.
std::u16string caselessMatchForm(std::string_view text) {
    const IcuFunctions& icu = icuFunctions();
    const std::u16string decomposed = normalized(icu.unorm2_getNFDInstance, utf16_bridge::toUTF16(text).units);
    return normalized(icu.unorm2_getNFCInstance, foldedUnits(decomposed));
}

bool isWhitespaceCodePoint(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r');
    // Latin-1's only white space is the next-line control and the no-break space, so a text in
    // Latin-1 never loads the library for this.
    if (codePoint < 0x100) return codePoint == 0x85 || codePoint == 0xA0;
    return icuFunctions().u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

}  // namespace

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t graphemeCount(std::string_view input) {
    std::string storage;
    return graphemeBoundaries(validView(input, storage)).size() - 1;
}

std::vector<std::string> graphemes(std::string_view input) {
    return graphemeWindow(input, 0, std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max())
        .graphemes;
}

std::size_t bytesForCharacters(std::size_t characters) {
    constexpr std::size_t bytesPerCharacter = 4;
    constexpr std::size_t longestCharacterBytes = 64;
    if (characters > std::numeric_limits<std::size_t>::max() / bytesPerCharacter) {
        return std::numeric_limits<std::size_t>::max();
    }
    return characters == 0 ? 0 : std::max(characters * bytesPerCharacter, longestCharacterBytes);
}

bool fitsCharacters(std::string_view input, std::size_t maxChars) {
    // Each byte is at most one character, and an ill-formed one three bytes once repaired.
    if (input.size() <= maxChars) return true;
    std::string storage;
    const std::string_view text = validView(input, storage);
    if (text.size() > bytesForCharacters(maxChars)) return false;
    return graphemeBoundaries(text, saturatingSum(maxChars, 1)).size() - 1 <= maxChars;
}

GraphemeWindow graphemeWindow(std::string_view input, std::size_t first, std::size_t count, std::size_t maxBytes) {
    // Only a start of the text is repaired and segmented, the span doubling until it holds the
    // window's start and the bytes after it: a window anywhere in a long text costs what precedes its end.
    const std::size_t limit = saturatingSum(first, count);
    std::size_t span = saturatingSum(bytesForCharacters(first), maxBytes);
    std::string storage;
    std::string_view text;
    std::vector<std::size_t> boundaries;
    for (;;) {
        const std::string_view start = startSegmentedWhole(input, span);
        const bool whole = start.size() == input.size();
        text = validView(start, storage);
        boundaries = graphemeBoundaries(text, limit, whole ? std::numeric_limits<std::size_t>::max() : span);
        const bool windowSeen =
            boundaries.size() > limit || (boundaries.size() > first && boundaries[first] <= span - std::min(span, maxBytes));
        if (windowSeen || whole) break;
        span = saturatingSum(span, span);
    }
    GraphemeWindow window;
    if (first >= boundaries.size()) return window;
    const std::size_t begin = boundaries[first];
    std::size_t last = first;
    while (last + 1 < boundaries.size() && last - first < count && boundaries[last + 1] - begin <= maxBytes) ++last;
    for (std::size_t index = first; index < last; ++index) {
        window.graphemes.emplace_back(text.substr(boundaries[index], boundaries[index + 1] - boundaries[index]));
    }
    std::size_t end = boundaries[last];
    if (last == first && count > 0 && begin < text.size()) {
        // Not even the first grapheme fits: it is cut after its last code point within the bytes.
        end = std::min(text.size(), saturatingSum(begin, maxBytes));
        while (end > begin && end < text.size() && isContinuation(text[end])) --end;
        if (end > begin) window.graphemes.emplace_back(text.substr(begin, end - begin));
    }
    window.textGoesOn = end < text.size();
    return window;
}

std::vector<std::string> graphemeSlice(std::string_view input, std::size_t first, std::size_t count) {
    return graphemeWindow(input, first, count, bytesForCharacters(count)).graphemes;
}

std::string graphemePrefix(std::string_view input, std::size_t count) {
    std::string prefix;
    for (const std::string& grapheme : graphemeSlice(input, 0, count)) prefix += grapheme;
    return prefix;
}

std::vector<std::string> splitAtGraphemes(std::string_view input,
                                          const std::function<bool(std::string_view grapheme)>& isSeparator) {
    std::vector<std::string> pieces;
    std::string current;
    for (const std::string& grapheme : graphemes(input)) {
        if (!isSeparator(grapheme)) {
            current += grapheme;
        } else if (!current.empty()) {
            pieces.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

std::string lowercased(std::string_view input) {
    std::string storage;
    const std::string_view text = validView(input, storage);
    if (isAscii(text)) return asciiLowercased(text);
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        if (static_cast<unsigned char>(text[position]) < 0x80) {
            out += asciiLower(text[position++]);
            continue;
        }
        const char32_t codePoint = decodeNext(text, position);
        if (codePoint < 0x100) {
            // Latin-1's capitals lower by 0x20 (the multiplication sign between them is no
            // letter); its other characters, "ß" and "µ" included, are their own lower case.
            const bool capital = codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7;
            utf16_bridge::appendUTF8(out, capital ? codePoint + 0x20 : codePoint);
            continue;
        }
        // Only here is the library needed: a text in Latin-1 alone never loads it.
        const IcuFunctions& icu = icuFunctions();
        // One code point at a time, so that no neighbour changes the mapping (as final sigma would).
        std::u16string single;
        utf16_bridge::appendUTF16(single, codePoint);
        const std::u16string mapped = icuString(4, [&](UChar* destination, int32_t capacity, UErrorCode* error) {
            return icu.u_strToLower(destination, capacity, single.data(), icuLength(single.size()), "", error);
        });
        out += utf16_bridge::toUTF8(mapped);
    }
    return out;
}

std::string caseFolded(std::string_view input) {
    if (isAscii(input)) return asciiLowercased(input);
    return utf16_bridge::toUTF8(foldedUnits(utf16_bridge::toUTF16(input).units));
}

bool equalsIgnoringCase(std::string_view first, std::string_view second) {
    if (isAscii(first) && isAscii(second)) return asciiLowercased(first) == asciiLowercased(second);
    return caselessMatchForm(first) == caselessMatchForm(second);
}

std::string nfc(std::string_view text) { return normalizedText(text, &IcuFunctions::unorm2_getNFCInstance); }

std::string nfkc(std::string_view text) { return normalizedText(text, &IcuFunctions::unorm2_getNFKCInstance); }

bool isLetter(std::string_view grapheme) {
    if (grapheme.empty()) return false;
    const char32_t codePoint = firstCodePoint(grapheme);
    if (codePoint < 0x80) return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
    return icuFunctions().u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC);
}

bool isNumber(std::string_view grapheme) {
    if (grapheme.empty()) return false;
    const char32_t codePoint = firstCodePoint(grapheme);
    if (codePoint < 0x80) return codePoint >= '0' && codePoint <= '9';
    return icuFunctions().u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhitespace(std::string_view grapheme) {
    return !grapheme.empty() && isWhitespaceCodePoint(firstCodePoint(grapheme));
}

bool isAlphanumeric(std::string_view grapheme) {
    if (grapheme.empty()) return false;
    constexpr uint32_t alphanumericCategories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    std::size_t position = 0;
    while (position < grapheme.size()) {
        const char32_t codePoint = decodeNext(grapheme, position);
        const bool alphanumeric =
            codePoint < 0x80
                ? (codePoint >= '0' && codePoint <= '9') || (codePoint >= 'a' && codePoint <= 'z') ||
                      (codePoint >= 'A' && codePoint <= 'Z')
                : (U_MASK(icuFunctions().u_charType(static_cast<UChar32>(codePoint))) & alphanumericCategories) != 0;
        if (!alphanumeric) return false;
    }
    return true;
}

}  // namespace unicode_text
