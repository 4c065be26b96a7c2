// Unicode text rules the subsystems rely on: what counts as one character, how case and
// normal forms compare, which characters are letters, numbers and white space, and repair of
// ill-formed UTF-8.

#include "text/unicode_text.h"
#include "text/utf16_bridge.h"
#include "frame/whitespace_trim.h"
#include "helper/text/repeated_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace unicode_text;

const std::string decomposedE = "e\xCC\x81";  // "e" + U+0301 COMBINING ACUTE ACCENT
const std::string composedE = "\xC3\xA9";     // U+00E9
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                           "\xF0\x9F\x91\xA6";  // man ZWJ woman ZWJ girl ZWJ boy
const std::string flagFrance = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
const std::string flagGermany = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
const std::string hangulJamoSyllable = "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8";  // U+1100 U+1161 U+11A8
const std::string thumbsUpMediumSkin = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
const std::string replacement = "\xEF\xBF\xBD";

TEST(Graphemes, CountUserPerceivedCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\r\nb", 3},
        {"a\n\rb", 4},
        {decomposedE, 1},
        {"caf" + decomposedE, 4},
        {flagFrance + flagGermany, 2},
        {flagFrance + "\xF0\x9F\x87\xA9", 2},  // an odd regional indicator stands alone
        {family, 1},
        {family + "!", 2},
        {hangulJamoSyllable, 1},
        {"\xED\x95\x9C\xEA\xB5\xAD", 2},  // precomposed Hangul syllables
        {thumbsUpMediumSkin, 1},
        {"\xFF\xFE", 2},  // each ill-formed byte is one replacement character
    };
    for (const Case& item : cases) EXPECT_EQ(graphemeCount(item.text), item.count) << item.text;
}

TEST(Graphemes, ListsEachClusterWhole) {
    EXPECT_EQ(graphemes(decomposedE + flagFrance + "x\r\n"),
              (std::vector<std::string>{decomposedE, flagFrance, "x", "\r\n"}));
    EXPECT_EQ(graphemes(""), std::vector<std::string>{});
}

TEST(Graphemes, PrefixNeverSplitsACluster) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string prefix;
    };
    const Case cases[] = {
        {"caf" + decomposedE + "s", 4, "caf" + decomposedE},
        {family + "x", 1, family},
        {flagFrance + flagGermany, 1, flagFrance},
        {hangulJamoSyllable + "a", 1, hangulJamoSyllable},
        {"a\r\nb", 2, "a\r\n"},
        {"ab", 5, "ab"},
        {"abc", 0, ""},
        {"", 3, ""},
    };
    for (const Case& item : cases) EXPECT_EQ(graphemePrefix(item.text, item.count), item.prefix) << item.text;
}

// A bound on characters holds them to four bytes each, at least 64: a character longer than that
// ends the cut before it, or, first, is cut after a code point.
TEST(Graphemes, ABoundOnCharactersBoundsTheirBytes) {
    const std::string acute = "\xCC\x81";
    const std::string leadingJamo = "\xE1\x84\x80";  // U+1100; a run of them is one character
    struct Case {
        std::string text;
        std::size_t count;
        std::string prefix;
    };
    const Case cases[] = {
        {"a" + repeated(acute, 100000), 2, "a" + repeated(acute, 31)},
        {"a" + repeated(acute, 100000), 2000, "a" + repeated(acute, 3999)},
        {repeated(leadingJamo, 100000), 1, repeated(leadingJamo, 21)},
        {"ab" + decomposedE + "a" + repeated(acute, 100000), 8, "ab" + decomposedE},
        {repeated(family, 3), 2, repeated(family, 2)},
        {repeated(family, 3), 3, repeated(family, 2)},
        {repeated(family, 40), 30, repeated(family, 4)},
        {"\xE4\xB8\xAD" + repeated(hangulJamoSyllable, 30), 20, "\xE4\xB8\xAD" + repeated(hangulJamoSyllable, 8)},
        {std::string(300, 'w'), 100, std::string(100, 'w')},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(graphemePrefix(item.text, item.count), item.prefix) << item.count << " of " << item.text.substr(0, 40);
        EXPECT_EQ(fitsCharacters(item.text, item.count), item.prefix == item.text) << item.text.substr(0, 40);
    }
    EXPECT_TRUE(fitsCharacters(repeated(family, 2), 2));
    EXPECT_FALSE(fitsCharacters("a" + repeated(acute, 32), 1));
    const GraphemeWindow window = graphemeWindow("xy" + decomposedE, 0, 10, 4);
    EXPECT_EQ(window.graphemes, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(window.textGoesOn);
    EXPECT_FALSE(graphemeWindow("xy", 0, 10, 4).textGoesOn);
    EXPECT_EQ(graphemeWindow("\xE4\xB8\xAD", 0, 1, 2).graphemes, std::vector<std::string>{});
}

// A window at the start segments only the bytes it can hold; every boundary it finds is one of
// the whole text, whatever the byte bound cuts through.
TEST(Graphemes, AWindowsBoundariesAreTheWholeTextsAtEveryByteBound) {
    const std::string devanagariConjunct = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7";  // KA VIRAMA SSA
    const std::string text = family + "a" + flagFrance + flagGermany + "\xF0\x9F\x87\xA9" + hangulJamoSyllable +
                             devanagariConjunct + decomposedE + thumbsUpMediumSkin + "\r\n" + family + "z";
    const std::vector<std::string> whole = graphemes(text);
    for (std::size_t maxBytes = 1; maxBytes <= text.size(); ++maxBytes) {
        std::vector<std::string> expected;
        std::size_t used = 0;
        for (const std::string& grapheme : whole) {
            if (used + grapheme.size() > maxBytes) break;
            expected.push_back(grapheme);
            used += grapheme.size();
        }
        const GraphemeWindow window = graphemeWindow(text, 0, whole.size(), maxBytes);
        if (expected.empty()) {
            // The first character alone is too long: its code points that fit.
            const std::string piece = window.graphemes.empty() ? "" : window.graphemes.front();
            EXPECT_LE(window.graphemes.size(), 1u) << maxBytes;
            EXPECT_TRUE(whole.front().starts_with(piece) && isValidUTF8(piece)) << maxBytes;
            EXPECT_GT(piece.size() + 4, maxBytes) << maxBytes;
        } else {
            EXPECT_EQ(window.graphemes, expected) << maxBytes;
        }
        EXPECT_EQ(window.textGoesOn, used < text.size()) << maxBytes;
    }
}

// A window from any start holds the whole text's graphemes, however long the ones before it are,
// and segments only the text up to its end: a snippet deep in a long text written in another
// script costs what precedes the snippet, not the whole text, for every snippet cut from it.
TEST(Graphemes, AWindowPastTheStartSegmentsOnlyUpToItsEnd) {
    const std::string devanagariConjunct = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7";
    const std::string text = repeated(family, 30) + "a" + repeated("\xCC\x81", 200) + repeated(devanagariConjunct, 40) +
                             flagFrance + decomposedE + repeated(hangulJamoSyllable, 50) + "\r\nz";
    const std::vector<std::string> whole = graphemes(text);
    for (std::size_t first = 0; first <= whole.size(); ++first) {
        for (const std::size_t maxBytes : {std::size_t{1}, std::size_t{30}, std::size_t{64}, std::size_t{500}}) {
            std::vector<std::string> expected;
            std::size_t used = 0;
            for (std::size_t index = first; index < whole.size() && index < first + 12; ++index) {
                if (used + whole[index].size() > maxBytes) break;
                expected.push_back(whole[index]);
                used += whole[index].size();
            }
            const GraphemeWindow window = graphemeWindow(text, first, 12, maxBytes);
            if (!expected.empty()) EXPECT_EQ(window.graphemes, expected) << first << " " << maxBytes;
            if (expected.empty() && first < whole.size()) {
                // The first character alone is too long: those of its code points that fit.
                ASSERT_LE(window.graphemes.size(), 1u) << first << " " << maxBytes;
                const std::string piece = window.graphemes.empty() ? "" : window.graphemes.front();
                EXPECT_TRUE(whole[first].starts_with(piece)) << first << " " << maxBytes;
                EXPECT_GT(piece.size() + 4, maxBytes) << first << " " << maxBytes;
            }
        }
    }

    const std::string cyrillic = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";  // "привет "
    const std::string shortText = repeated(cyrillic, 100);
    const std::string longText = repeated(cyrillic, 1000000);
    const auto windowsTime = [](const std::string& haystack) {
        const auto started = std::chrono::steady_clock::now();
        for (int run = 0; run < 20; ++run) EXPECT_EQ(graphemeWindow(haystack, 300, 182, 728).graphemes.size(), 182u);
        return std::chrono::steady_clock::now() - started;
    };
    const auto shortTime = windowsTime(shortText);
    EXPECT_LT(windowsTime(longText), 20 * shortTime + std::chrono::milliseconds(100))
        << "windows of a 7 MB text cost what those of a 700-byte one do";
}

TEST(Graphemes, SplitAtSeparatorsDropsEmptyPieces) {
    const auto notLetterOrNumber = [](std::string_view grapheme) { return !isLetter(grapheme) && !isNumber(grapheme); };
    EXPECT_EQ(splitAtGraphemes("--hello, w\xC3\xB6rld_42/x.y  ", notLetterOrNumber),
              (std::vector<std::string>{"hello", "w\xC3\xB6rld", "42", "x", "y"}));
    // The accent belongs to its letter, so it never separates.
    EXPECT_EQ(splitAtGraphemes("caf" + decomposedE + "-bar", notLetterOrNumber),
              (std::vector<std::string>{"caf" + decomposedE, "bar"}));
    EXPECT_EQ(splitAtGraphemes(" - ", notLetterOrNumber), std::vector<std::string>{});
}

TEST(CaseFolding, FoldsFullyAndKeepsTheDotlessIApart) {
    EXPECT_EQ(caseFolded("Stra\xC3\x9F" "e"), "strasse");
    EXPECT_EQ(caseFolded("STRASSE"), "strasse");
    EXPECT_EQ(caseFolded("I"), "i");
    EXPECT_EQ(caseFolded("\xC4\xB1"), "\xC4\xB1");      // dotless ı folds to itself
    EXPECT_EQ(caseFolded("\xC4\xB0"), "i\xCC\x87");     // İ folds to i + combining dot
}

TEST(CaseFolding, ComparesWithoutRegardToCaseOrComposition) {
    struct Case {
        std::string first;
        std::string second;
        bool equal;
    };
    const Case cases[] = {
        {"Stra\xC3\x9F" "e", "STRASSE", true},
        {"automatic", "AutoMatic", true},
        {"caf" + composedE, "CAF" + std::string("E\xCC\x81"), true},
        {"I", "\xC4\xB1", false},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"", "", true},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(equalsIgnoringCase(item.first, item.second), item.equal) << item.first << " / " << item.second;
    }
}

TEST(CaseMapping, LowercasesEachCodePointIndependentOfLocaleAndContext) {
    EXPECT_EQ(lowercased("Provider CODEX"), "provider codex");
    EXPECT_EQ(lowercased("\xC3\x80" "B"), "\xC3\xA0" "b");                       // ÀB
    // ΟΔΟΣ: the last sigma stays σ, not the final form ς.
    EXPECT_EQ(lowercased("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83");
    EXPECT_EQ(lowercased("\xC4\xB0"), "i\xCC\x87");                              // İ
    EXPECT_EQ(lowercased("Stra\xC3\x9F" "e"), "stra\xC3\x9F" "e");               // ß has no lower-case change
}

TEST(Normalisation, ComposesAndFoldsCompatibilityForms) {
    struct Case {
        std::string text;
        std::string nfcForm;
        std::string nfkcForm;
    };
    const Case cases[] = {
        {decomposedE, composedE, composedE},
        {composedE, composedE, composedE},
        {"\xEF\xAC\x81", "\xEF\xAC\x81", "fi"},                          // ﬁ ligature
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "123"},  // full-width
        {"plain", "plain", "plain"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(nfc(item.text), item.nfcForm) << item.text;
        EXPECT_EQ(nfkc(item.text), item.nfkcForm) << item.text;
    }
}

TEST(CharacterClasses, FollowTheFirstCodePointsProperties) {
    struct Case {
        std::string grapheme;
        bool letter;
        bool number;
        bool whitespace;
        bool alphanumeric;
    };
    const Case cases[] = {
        {"a", true, false, false, true},
        {"Z", true, false, false, true},
        {"7", false, true, false, true},
        {"_", false, false, false, false},
        {"-", false, false, false, false},
        {"\xD9\xA3", false, true, false, true},         // ٣ Arabic-Indic digit three
        {"\xE2\x85\xA7", true, true, false, true},      // Ⅷ roman numeral: alphabetic and numeric
        {"\xC2\xBD", false, true, false, true},         // ½
        {decomposedE, true, false, false, true},        // letter plus mark
        {"\xE4\xB8\x89", true, true, false, true},      // 三 has a numeric value
        {" ", false, false, true, false},
        {"\xC2\xA0", false, false, true, false},        // no-break space
        {"\xE2\x80\xA8", false, false, true, false},    // line separator
        {"\xF0\x9F\x91\x8D", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(isLetter(item.grapheme), item.letter) << item.grapheme;
        EXPECT_EQ(isNumber(item.grapheme), item.number) << item.grapheme;
        EXPECT_EQ(isWhitespace(item.grapheme), item.whitespace) << item.grapheme;
        EXPECT_EQ(isAlphanumeric(item.grapheme), item.alphanumeric) << item.grapheme;
    }
}

TEST(Trimming, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"\xC2\xA0\xE2\x80\xA8\xC2\x85 inner\xC2\xA0text \xE2\x80\xA9\xE3\x80\x80\t", "inner\xC2\xA0text"},
        {"\r\nkey\r\n", "key"},
        {" \t\n ", ""},
        {"", ""},
        {"x", "x"},
        {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // zero-width space is not white space
    };
    for (const Case& item : cases) EXPECT_EQ(trimWhitespaceAndNewlines(item.text), item.trimmed) << item.text;
}

TEST(Utf8Repair, ReplacesEachMaximalIllFormedPartOnce) {
    struct Case {
        std::string bytes;
        std::string repaired;
    };
    const Case cases[] = {
        {"plain " + composedE, "plain " + composedE},
        {replacement, replacement},                                    // a genuine U+FFFD stays
        {"\xC3(", replacement + "("},                                   // lead byte without its continuation
        {"a\xE2\x82", "a" + replacement},                               // truncated at the end
        {"\xF0\x9F\x98x", replacement + "x"},                           // truncated four-byte sequence
        {"\xC0\xAF", replacement + replacement},                        // overlong form
        {"\xED\xA0\x80", replacement + replacement + replacement},      // encoded surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // above U+10FFFF
    };
    for (const Case& item : cases) {
        EXPECT_EQ(validUTF8(item.bytes), item.repaired);
        EXPECT_EQ(isValidUTF8(item.bytes), item.bytes == item.repaired);
    }
}

// The decoder's answer, one code point at a time: a U+FFFD is genuine only when its own three
// bytes were read.
bool decodesWithoutReplacement(std::string_view bytes) {
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t start = position;
        if (utf16_bridge::decodeNext(bytes, position) == utf16_bridge::replacementCharacter &&
            bytes.substr(start, position - start) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

TEST(Utf8Validation, AgreesWithTheDecoderOnEveryLeadAndBoundaryByte) {
    const std::vector<unsigned char> edges{0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    std::vector<std::string> sequences;
    for (int lead = 0; lead < 256; ++lead) {
        const char leadByte = static_cast<char>(lead);
        for (int second = 0; second < 256; ++second) sequences.push_back({leadByte, static_cast<char>(second)});
        for (unsigned char second : edges) {
            for (unsigned char third : edges) {
                sequences.push_back({leadByte, static_cast<char>(second), static_cast<char>(third)});
                for (unsigned char fourth : edges) {
                    sequences.push_back(
                        {leadByte, static_cast<char>(second), static_cast<char>(third), static_cast<char>(fourth)});
                }
            }
        }
    }
    // Between ASCII runs, so that the sequence lies inside, at the edge of and behind the runs
    // that are checked 32 and 8 bytes at a time.
    for (const std::string& sequence : sequences) {
        for (const std::size_t lead : std::initializer_list<std::size_t>{0, 5, 8, 33, 46}) {
            const std::string bytes = std::string(lead, 'a') + sequence + std::string(40, 'z');
            if (isValidUTF8(bytes) != decodesWithoutReplacement(bytes)) {
                ADD_FAILURE() << testing::PrintToString(bytes);
                return;
            }
        }
    }
}

// Text below U+0300 is cut without ICU; behind a character that needs ICU, the same text is cut by
// ICU's own rules, and both must agree.
TEST(Graphemes, LatinTextIsCutAsIcuCutsIt) {
    const std::string cjk = "\xE4\xB8\xAD";  // U+4E2D
    for (const std::string& text : {std::string("caf\xC3\xA9\r\n\r\rx\n\xC2\xA9\xC2\xAD\xC5\x93\xCB\xBF\x7F\t"),
                                   std::string("\r\n"), std::string("\xC3\x9F\xC3\x97\r")}) {
        std::vector<std::string> withIcu = graphemes(text + cjk);
        withIcu.pop_back();
        EXPECT_EQ(graphemes(text), withIcu) << text;
        const std::size_t first = std::min<std::size_t>(2, withIcu.size());
        const std::size_t last = std::min<std::size_t>(5, withIcu.size());
        EXPECT_EQ(graphemeSlice(text, 2, 3), std::vector<std::string>(withIcu.begin() + first, withIcu.begin() + last))
            << text;
    }
    EXPECT_EQ(graphemeSlice("abc", 1, 10), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(graphemeSlice("abc", 5, 10).empty());
    EXPECT_EQ(graphemeSlice("a" + decomposedE + "b", 1, 1), std::vector<std::string>{decomposedE});
}

TEST(CaseMapping, LatinOneLowersAsIcuLowersIt) {
    for (char32_t codePoint = 0x80; codePoint < 0x100; ++codePoint) {
        std::string character;
        utf16_bridge::appendUTF8(character, codePoint);
        const std::u16string single(1, static_cast<char16_t>(codePoint));
        UErrorCode status = U_ZERO_ERROR;
        char16_t mapped[4] = {};
        const int32_t length = icuFunctions().u_strToLower(mapped, 4, single.data(), 1, "", &status);
        ASSERT_FALSE(U_FAILURE(status));
        EXPECT_EQ(lowercased(character), utf16_bridge::toUTF8(std::u16string_view(mapped, static_cast<std::size_t>(length))))
            << static_cast<std::uint32_t>(codePoint);
    }
}

TEST(CodePointClasses, LatinOneWhiteSpaceAsIcuHasIt) {
    for (char32_t codePoint = 0x80; codePoint < 0x100; ++codePoint) {
        std::string character;
        utf16_bridge::appendUTF8(character, codePoint);
        EXPECT_EQ(isWhitespace(character), icuFunctions().u_isUWhiteSpace(static_cast<UChar32>(codePoint)) != 0)
            << static_cast<std::uint32_t>(codePoint);
    }
}

// Each test runs in a process of its own, so this is ICU's first use: it must load once and
// serve every thread.
TEST(IcuLoading, FirstUseFromManyThreadsAtOnce) {
    std::vector<std::size_t> counts(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        threads.emplace_back([&counts, index] { counts[index] = graphemeCount(family + decomposedE); });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t count : counts) EXPECT_EQ(count, 2u);
}

}  // namespace
