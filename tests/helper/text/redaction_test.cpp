#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/redaction.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"
#include "text/utf16_bridge.h"
#include "text/word_cut.h"
#include "helper/text/repeated_text.h"

namespace {

// A credential that follows another match, of another pattern or of its own, or overlaps it, is
// redacted whole: no match may swallow the start of another credential and leave its key behind.
TEST(RedactSecrets, CredentialsThatTouchOrOverlapAreRedactedTogether) {
    const std::string key(24, 'k');
    struct Case {
        std::string text;
        std::string redacted;
    };
    const Case cases[] = {
        {"KIV_API_TOKEN= Bearer " + key + " end", "[redacted] end"},
        {"KIV_API_TOKEN= KIV_GLASSES_TOKEN = " + key + " end", "[redacted] end"},
        {"KIV_API_TOKEN= x-kiv-token: " + key + " end", "[redacted] end"},
        {"x-kiv-token= sk-ant-" + key, "[redacted]"},
        {"sk-ant-" + key + " and sk-" + key, "[redacted] and [redacted]"},
        {"bad \xff KIV_API_TOKEN=abc", "bad \xEF\xBF\xBD [redacted]"},
        {"x-kiv-token:  x-kiv-token: " + key + " end", "[redacted] end"},
        {"KIV_API_TOKEN= KIV_API_TOKEN= " + key + " end", "[redacted] end"},
        {"KIV_API_TOKEN=KIV_API_TOKEN= KIV_API_TOKEN =" + key + " end", "[redacted] end"},
        {"KIV_GLASSES_TOKEN=KIV_GLASSES_TOKEN " + key + " end", "[redacted] " + key + " end"},
    };
    for (const auto& item : cases) EXPECT_EQ(redactSecrets(item.text), item.redacted) << item.text;
}

// The patterns that ignore case do so as Unicode does, so the Kelvin sign stands for a "k".
TEST(RedactSecrets, CaseVariantsOfTheHeaderAndBearerAreRedacted) {
    const std::string key(24, 'q');
    for (const std::string& text : std::vector<std::string>{"X-KIV-TOKEN: " + key, "x-\u212Aiv-to\u212Aen: " + key, "BEARER " + key, "BeArEr " + key,
                                   "Authorization: bearer\t" + key}) {
        const std::string redacted = redactSecrets(text);
        EXPECT_NE(redacted.find("[redacted]"), std::string::npos) << text;
        EXPECT_EQ(redacted.find(key), std::string::npos) << text;
    }
    for (const std::string& text : std::vector<std::string>{"kiv_api_token=" + key, "SK-" + key, "the x-axis and a bearer of news"}) {
        EXPECT_EQ(redactSecrets(text), text);
    }
}

// However long a run of a credential's characters or of the blanks inside one, the expression
// engine reads it to its end: a key of any length is redacted whole, and no text makes redaction fail.
TEST(RedactSecrets, RunsOfAnyLengthAreReadToTheirEnd) {
    const std::string letters(700000, 'a');
    const std::string blanks(500000, ' ');
    struct Case {
        std::string text;
        std::string redacted;
    };
    const Case cases[] = {
        {"name sk-" + letters + " end", "name [redacted] end"},
        {"sk-ant-" + letters, "[redacted]"},
        {"sk-proj-" + letters, "[redacted]"},
        {"sk-" + letters + "-", "[redacted]-"},
        {"Bearer" + blanks + letters, "[redacted]"},
        {"bearer" + blanks + "short", "bearer" + blanks + "short"},
        {"sk-ant-" + blanks, "sk-ant-" + blanks},
        {"KIV_API_TOKEN" + blanks + "=" + blanks + letters, "[redacted]"},
        {"x-kiv-token\"" + blanks + ":" + blanks + letters, "[redacted]"},
    };
    for (const auto& item : cases) EXPECT_TRUE(redactSecrets(item.text) == item.redacted) << item.text.substr(0, 40);
}

// A start whose characters already take more bytes than the characters a use shows may (four
// each) is all such a use reads: a text of a few long characters (an endless letter, joined emoji,
// marks stacked on letters) is not read to its end for them, and what a title or a clipped turn
// shows of the start is what it shows of the whole text, credentials redacted alike.
TEST(RedactedLead, ReadsOnlyTheBytesAUseOfItsCharactersShows) {
    const std::string endlessLetter = "a" + repeated("\xCC\x81", 20000);
    const std::string family = repeated("\xF0\x9F\x91\xA8\xE2\x80\x8D", 3) + "\xF0\x9F\x91\xA6";
    const auto stacked = [](std::size_t letters) { return repeated("x" + repeated("\xCC\x81", 8), letters); };
    const std::string key = "sk-ant-" + std::string(40, 'k');
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxChars;
    };
    const Case cases[] = {
        {"an endless letter", endlessLetter, 120},
        {"an endless letter after a word", "see " + endlessLetter, 120},
        {"joined emoji", repeated(family, 2000), 120},
        {"stacked marks", stacked(3000), 120},
        {"stacked marks around a key", repeated(family, 30) + " " + key + " " + stacked(3000), 120},
        {"a key after stacked marks", repeated("x\xCC\x81", 130) + " " + key + " " + stacked(3000), 120},
        {"stacked marks in a turn", stacked(20000), 8000},
    };
    for (const auto& item : cases) {
        const std::string lead = redactedLead(item.text, item.maxChars);
        EXPECT_LT(lead.size(), 6 * unicode_text::bytesForCharacters(item.maxChars)) << item.name;
        const std::string whole = redactSecrets(item.text);
        EXPECT_EQ(word_cut::cutAtWord(lead, item.maxChars), word_cut::cutAtWord(whole, item.maxChars)) << item.name;
        EXPECT_EQ(unicode_text::graphemePrefix(lead, item.maxChars), unicode_text::graphemePrefix(whole, item.maxChars))
            << item.name;
        EXPECT_EQ(unicode_text::fitsCharacters(lead, item.maxChars), unicode_text::fitsCharacters(whole, item.maxChars))
            << item.name;
    }
}

}  // namespace

// A title too long for its row is cut at a word break with "…", after it is redacted: a cut can
// neither leave a word's piece ("…Claude-Co") nor the visible start of a credential behind.
TEST(RedactedTitle, CutsAtAWordWithAnEllipsisAfterRedacting) {
    const std::string key(24, 'k');
    // A letter with 500,000 combining acute accents, and a family of four joined by zero-width joiners.
    const std::string endlessLetter = "a" + repeated("\xCC\x81", 500000);
    const std::string family = repeated("\xF0\x9F\x91\xA8\xE2\x80\x8D", 3) + "\xF0\x9F\x91\xA6";
    struct Case {
        std::string text;
        std::size_t maxChars;
        std::string title;
    };
    const Case cases[] = {
        {"Fix the login page", 18, "Fix the login page"},
        {"Fix the login page", 17, "Fix the login…"},
        {"Explain how Claude-Code works", 22, "Explain how…"},
        {"one two   three", 12, "one two…"},
        {std::string(30, 'w'), 20, std::string(19, 'w') + "…"},
        {"see sk-ant-" + key + " now", 16, "see [redacted]…"},
        {"see sk-ant-" + key, 14, "see [redacted]"},
        {"caf\u00e9 \u65e5\u672c\u8a9e\u306e\u8a71", 7, "caf\u00e9…"},
        // Characters bound bytes too, four each: one endless character is cut inside, within them...
        {endlessLetter, 120, endlessLetter.substr(0, 477) + "…"},
        // ...and one after others ends the cut before it.
        {"x " + endlessLetter, 10, "x…"},
        {repeated(family, 20), 120, repeated(family, 19) + "…"},
        // Only a start of a long text is redacted, and still as the whole text would be: a start
        // that redaction shrinks reads on, and a key that runs past it is never shown in part.
        {repeated("sk-ant-" + std::string(40, 'k') + " ", 20) + "sk-" + std::string(26, 'q'), 80,
         repeated("[redacted] ", 6) + "[redacted]…"},
        {repeated("KIV_API_TOKEN=x ", 5000), 80, repeated("[redacted] ", 6) + "[redacted]…"},
        {"see sk-ant-" + std::string(100000, 'k') + " now", 16, "see [redacted]…"},
    };
    for (const auto& item : cases) EXPECT_EQ(redactedTitle(item.text, item.maxChars), item.title) << item.text.substr(0, 80);
}

namespace {

// Whether any credential pattern, compiled as redaction compiles it but asked without the scan
// in front of it, matches the text.
bool anyPatternMatches(const std::string& text) {
    static const std::vector<TextRegex> patterns = [] {
        std::vector<TextRegex> compiled;
        for (const SecretPattern& pattern : secretPatterns()) {
            compiled.emplace_back(pattern.expression, RegexOptions{.caseInsensitive = pattern.caseInsensitive});
        }
        return compiled;
    }();
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const TextRegex& pattern) { return pattern.firstMatch(text).has_value(); });
}

// The byte scan says a text cannot hold a credential only where no pattern matches it: the folder
// names and titles of plain rows are passed by it, and every near miss of a credential's shape that
// a pattern still redacts is caught by it, in each spelling the expression engine matches (ASCII
// case where a pattern ignores case, the Kelvin sign for the "k" of the token header).
TEST(MayHoldAnySecret, SaysCannotOnlyWhereNoPatternMatches) {
    struct Case {
        std::string text;
        bool mayHold;
    };
    const Case cases[] = {
        {"-Users-x-work-p0", false},
        {"home-admin--openclaw-workspace", false},
        {"Please look at module 7", false},
        {"sk-learn notebooks", false},
        {"task-sk-1234567890a", false},
        {"KIV_API_TOKEN", true},
        {"KIV_API_TOKEN=abc", true},
        {"kiv_api_token=abc", false},
        {"KIV_GLASSES_TOKEN = x", true},
        {"sk-ant-abcdefgh", true},
        {"sk-ant-abcdefg", false},
        {"sk-Zq7Xw2Lp9Rt4Vn6Bm1Kc", true},
        {"sk-Zq7Xw2Lp9Rt4Vn6Bm1K", false},
        {"sk-proj-Zq7Xw2Lp9Rt4Vn6Bm1Kc3", true},
        {"sk-svcacct-Zq7Xw2Lp_Rt4Vn6Bm1Kc3", true},
        {"Bearer abcdefghijklmnop", true},
        {"BEARER\tabcdefghijklmnop", true},
        {"x-kiv-token: abc", true},
        {"X-KIV-TOKEN=abc", true},
        {"x-\xE2\x84\xAAiv-token: abc", true},
        {"x-kiv-tokens are plain words", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayHoldAnySecret(c.text), c.mayHold) << c.text;
        if (anyPatternMatches(c.text)) EXPECT_TRUE(mayHoldAnySecret(c.text)) << c.text << ": a credential unseen";
        if (!c.mayHold) EXPECT_EQ(redactSecrets(c.text), c.text) << c.text;
    }
    // The Kelvin sign's spelling is one the engine redacts.
    EXPECT_EQ(redactSecrets("x-\xE2\x84\xAAiv-token: abc"), redactionMark);
}

// Every character outside ASCII whose case folding is made of ASCII letters (the Kelvin sign, the
// long s, the ligatures, the sharp s), put in place of the letters it folds to in a credential of
// each pattern that ignores case: where a pattern still matches it, the scan says it may hold one.
TEST(MayHoldAnySecret, NoCaseFoldingOutsideASCIIHidesACredentialFromIt) {
    const std::string credentials[] = {"Bearer abcdefghijklmnop1234", "x-kiv-token: abc", "X-KIV-TOKEN=abc"};
    std::size_t tried = 0;
    for (char32_t codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
        std::string character;
        utf8::appendUTF8(character, codePoint);
        const std::string folded = unicode_text::caseFolded(character);
        if (folded.empty() || !std::all_of(folded.begin(), folded.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            continue;
        }
        for (const std::string& credential : credentials) {
            const std::string lowered = unicode_text::caseFolded(credential);
            for (std::size_t at = lowered.find(folded); at != std::string::npos; at = lowered.find(folded, at + 1)) {
                const std::string text = credential.substr(0, at) + character + credential.substr(at + folded.size());
                ++tried;
                if (anyPatternMatches(text)) EXPECT_TRUE(mayHoldAnySecret(text)) << text;
            }
        }
    }
    EXPECT_GT(tried, 0u);
}

}  // namespace
