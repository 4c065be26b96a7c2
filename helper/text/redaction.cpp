#include "text/redaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "frame/helper_error.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"
#include "text/word_cut.h"

namespace {

// Each pattern with the shape every match of it holds, so that a text without any (nearly every
// turn, title and folder name) is never handed to the regular expressions. An anchor of a pattern
// that ignores case is compared ignoring ASCII case, its "k" also taken as the Kelvin sign (U+212A),
// the one character outside ASCII the engine's case folding makes one of these letters (the long
// s, U+017F, folds to an "s", which no such anchor holds; the ligatures that fold to two letters,
// "ff", "fi", "fl", "st" and "ss", are no part of either). The OpenAI and Anthropic keys hold a run
// of key characters after "sk-": "ant-" and 8 (12), 20, or a kind, "-" and 20 more (22). OpenAI
// keys come as "sk-" and letters and digits, or with their kind and a hyphen after the prefix
// ("sk-proj-", "sk-svcacct-", "sk-admin-"), the rest then holding "_" and "-" too.
// Every run is written as its first characters and an atomic, greedy run of one bracketed set
// ("[A-Za-z0-9]{20}(?>[A-Za-z0-9]*)"), the one form the engine walks without a backtracking frame
// per character: a counted run ("{20,}"), a possessive one ("++", "*+") or a run of a built-in
// class ("\s*") keeps one frame for each, so that a run of some 500,000 characters outgrew the
// engine's stack. No match needs a run to give back a character, since what follows a run never
// matches what the run holds, so the atomic runs match what the plain ones did.
constexpr std::array<SecretPattern, 7> kSecretPatterns{{
    {R"(KIV_API_TOKEN(?>[\s]*)=(?>[\s]*)[^\s](?>[^\s]*))", false, "KIV_API_TOKEN", 0},
    {R"(KIV_GLASSES_TOKEN(?>[\s]*)=(?>[\s]*)[^\s](?>[^\s]*))", false, "KIV_GLASSES_TOKEN", 0},
    {R"(sk-ant-[A-Za-z0-9_\-]{8}(?>[A-Za-z0-9_\-]*))", false, "sk-ant-", 8},
    {R"(\bsk-[A-Za-z0-9]{20}(?>[A-Za-z0-9]*))", false, "sk-", 20},
    {R"(\bsk-[A-Za-z0-9](?>[A-Za-z0-9]*)-[A-Za-z0-9_\-]{20}(?>[A-Za-z0-9_\-]*))", false, "sk-", 22},
    {R"(bearer[\s](?>[\s]*)[A-Za-z0-9._\-]{16}(?>[A-Za-z0-9._\-]*))", true, "bearer", 0},
    {R"(x-kiv-token['"]?(?>[\s]*)[:=](?>[\s]*)[^\s](?>[^\s]*))", true, "x-kiv-token", 0},
}};

// The credentials whose name a blank, "=" or ":" parts from the key, with their names as a tool's
// encoding of a path writes them, and how many characters must follow the "-" it makes of the part.
struct EncodedSecretForm {
    std::string_view name;
    bool caseInsensitive;
    std::size_t keyCharacters;
};
constexpr std::array<EncodedSecretForm, 4> kEncodedSecretForms{{
    {"KIV-API-TOKEN", false, 1},
    {"KIV-GLASSES-TOKEN", false, 1},
    {"bearer", true, 16},
    {"x-kiv-token", true, 1},
}};

// The Kelvin sign in UTF-8, which ICU's case-insensitive matching takes for a "k".
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";

// A credential whose secret part begins at least this many bytes before the end of a text's start
// is matched within that start: the most a pattern needs to see of a secret is an OpenAI key with
// its kind ("sk-", 19 letters, "-" and 20 more: 43 characters of at most 4 bytes each), and a start
// cut inside a character ends in one repaired character more.
constexpr std::size_t kUnfinishedCredentialBytes = 43 * 4 + 4;

// The most of a text's end that a credential reaching past it needs, its blanks read as one: the
// longest name with its quote, "=" or ":" and the blanks between ("KIV_GLASSES_TOKEN = "), with room.
constexpr std::size_t kCredentialOpeningBytes = 64;

constexpr char asciiLowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char asciiUppercase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The scan for an anchor's opening (mayHoldSecret) looks for its first character as written and in
// capitals: an anchor of a pattern that ignores case is written in small letters, and none opens
// with the "k" whose Kelvin sign would open with another byte.
static_assert(std::all_of(kSecretPatterns.begin(), kSecretPatterns.end(), [](const SecretPattern& pattern) {
    return !pattern.anchor.empty() && pattern.anchor.front() != 'k' &&
           (!pattern.caseInsensitive || std::all_of(pattern.anchor.begin(), pattern.anchor.end(), [](char c) {
               return asciiLowercase(c) == c;
           }));
}));

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// How many bytes of `text` from `at` spell the pattern's anchor, or nothing when they do not.
std::optional<std::size_t> anchorLengthAt(std::string_view text, std::size_t at, const SecretPattern& pattern) {
    std::size_t place = at;
    for (const char inAnchor : pattern.anchor) {
        if (place >= text.size()) return std::nullopt;
        if (pattern.caseInsensitive && inAnchor == 'k' && text.substr(place).starts_with(kKelvinSign)) {
            place += kKelvinSign.size();
        } else if ((pattern.caseInsensitive ? asciiLowercase(text[place]) : text[place]) == inAnchor) {
            ++place;
        } else {
            return std::nullopt;
        }
    }
    return place - at;
}

// Where the last anchor in `text` begins, or nothing. Only a byte that can open the anchor is tried:
// its first character, or that character's capital where the pattern ignores case.
std::optional<std::size_t> lastAnchorIn(std::string_view text, const SecretPattern& pattern) {
    const char first = pattern.anchor.front();
    const char capital = pattern.caseInsensitive ? asciiUppercase(first) : first;
    for (std::size_t at = text.size(); at-- > 0;) {
        if ((text[at] == first || text[at] == capital) && anchorLengthAt(text, at, pattern)) return at;
    }
    return std::nullopt;
}

const std::vector<TextRegex>& secretExpressions() {
    static const std::vector<TextRegex> expressions = [] {
        std::vector<TextRegex> compiled;
        for (const auto& pattern : kSecretPatterns) {
            RegexOptions options;
            options.caseInsensitive = pattern.caseInsensitive;
            compiled.emplace_back(pattern.expression, options);
        }
        return compiled;
    }();
    return expressions;
}

// Every stretch that pattern `index` matches in the subject, matches that overlap included. A
// value may itself be the pattern's key ("x-kiv-token: x-kiv-token: <key>"), and a search resumed
// after it would leave the credential that follows behind; only a key at the end of a value can
// reach past it, so the search resumes at the last anchor the match holds beyond its own start,
// which keeps it linear in the text. Anchors begin with an ASCII character, so a resumed search
// starts on a character's boundary.
void addMatchStretches(const RegexSubject& subject, std::size_t index, std::vector<SecretStretch>& stretches) {
    RegexSearch search(secretExpressions()[index], subject);
    const std::string& text = subject.text();
    std::size_t from = 0;
    while (from < text.size()) {
        const auto place = search.firstMatchFrom(from);
        if (!place) return;
        const auto [begin, end] = *place;
        stretches.push_back(*place);
        const std::string_view inside = std::string_view(text).substr(begin + 1, end - begin - 1);
        const std::optional<std::size_t> innerAnchor = lastAnchorIn(inside, kSecretPatterns[index]);
        from = innerAnchor ? begin + 1 + *innerAnchor : std::max(end, begin + 1);
    }
}

bool isEncodedNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool spellsAt(std::string_view text, std::size_t at, const EncodedSecretForm& form) {
    if (text.size() - at < form.name.size()) return false;
    for (std::size_t index = 0; index < form.name.size(); ++index) {
        const char c = text[at + index];
        if ((form.caseInsensitive ? asciiLowercase(c) : c) != form.name[index]) return false;
    }
    return true;
}

// The end of the encoded credential whose name begins at `at`: its name, a "-" or more, and at
// least its key's characters, the whole run of name characters after it taken; nothing when there
// is none there.
std::optional<std::size_t> encodedSecretEnd(std::string_view text, std::size_t at) {
    for (const EncodedSecretForm& form : kEncodedSecretForms) {
        if (!spellsAt(text, at, form)) continue;
        std::size_t place = at + form.name.size();
        if (place >= text.size() || text[place] != '-') continue;
        while (place < text.size() && text[place] == '-') ++place;
        const std::size_t keyStart = place;
        while (place < text.size() && isEncodedNameCharacter(text[place])) ++place;
        if (place - keyStart >= form.keyCharacters) return place;
    }
    return std::nullopt;
}

// Where the character that holds byte `offset` of the valid UTF-8 `text` begins.
std::size_t characterStart(std::string_view text, std::size_t offset) {
    while (offset > 0 && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
    return offset;
}

}  // namespace

std::span<const SecretPattern> secretPatterns() { return kSecretPatterns; }

bool mayHoldSecret(std::string_view text, const SecretPattern& pattern) {
    // Only a byte that can open the anchor is tried, each found at memchr's pace: the anchor's first
    // character, and its capital too where the pattern ignores case. The two are found apart and
    // each again only once passed, so a text full of one costs no search for the other per find.
    const char first = pattern.anchor.front();
    const char capital = pattern.caseInsensitive ? asciiUppercase(first) : first;
    std::size_t nextFirst = text.find(first);
    std::size_t nextCapital = capital == first ? std::string_view::npos : text.find(capital);
    while (true) {
        const std::size_t at = std::min(nextFirst, nextCapital);
        if (at == std::string_view::npos) return false;
        if (at == nextFirst) {
            nextFirst = text.find(first, at + 1);
        } else {
            nextCapital = text.find(capital, at + 1);
        }
        const auto length = anchorLengthAt(text, at, pattern);
        if (!length) continue;
        const std::size_t keyStart = at + *length;
        std::size_t keyEnd = keyStart;
        while (keyEnd < text.size() && keyEnd - keyStart < pattern.keyCharactersAfterAnchor && isKeyCharacter(text[keyEnd])) {
            ++keyEnd;
        }
        if (keyEnd - keyStart == pattern.keyCharactersAfterAnchor) return true;
    }
}

bool mayHoldAnySecret(std::string_view text) {
    return std::any_of(kSecretPatterns.begin(), kSecretPatterns.end(),
                       [&](const SecretPattern& pattern) { return mayHoldSecret(text, pattern); });
}

// The text is converted for the engine once, and only when it holds a pattern's shape. Each
// pattern's stretches come in order, so they are merged into those before them rather than all
// sorted at the end: a text dense with credentials would pay a sort's unforeseeable comparisons for
// every match.
std::vector<SecretStretch> secretStretches(std::string_view text) {
    std::vector<SecretStretch> stretches;
    try {
        std::optional<RegexSubject> subject;
        for (std::size_t index = 0; index < kSecretPatterns.size(); ++index) {
            if (!mayHoldSecret(text, kSecretPatterns[index])) continue;
            if (!subject) subject.emplace(text);
            const auto earlier = static_cast<std::ptrdiff_t>(stretches.size());
            addMatchStretches(*subject, index, stretches);
            std::inplace_merge(stretches.begin(), stretches.begin() + earlier, stretches.end());
        }
    } catch (const HelperError&) {
        return {{0, text.size()}};
    }
    return stretches;
}

namespace {

// `text[from, end)` with each stretch redacted as `withStretchesRedacted` does; a stretch that began
// before `from` and reaches past it opens the result with its mark.
std::string withStretchesRedactedBetween(std::string_view text, const std::vector<SecretStretch>& stretches,
                                         std::size_t from, std::size_t end) {
    std::string marked;
    std::size_t copied = from;
    for (std::size_t index = 0; index < stretches.size() && stretches[index].first < end;) {
        auto [begin, stretchEnd] = stretches[index];
        for (++index; index < stretches.size() && stretches[index].first <= stretchEnd; ++index) {
            stretchEnd = std::max(stretchEnd, stretches[index].second);
        }
        if (stretchEnd <= from) continue;
        begin = std::max(begin, from);
        marked.append(text, copied, begin - copied).append(redactionMark);
        copied = stretchEnd;
        if (copied >= end) return marked;
    }
    return marked.append(text, copied, end - copied);
}

bool isASCIIBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The end of `before` that a credential reaching past it could begin in, its every run of blanks
// one blank and the blanks it ends with left out, then a line break: what a text joined after it
// is read after. Nothing when `before` is empty.
std::string credentialOpening(std::string_view before) {
    std::string reversed;
    std::size_t kept = 0;
    for (std::size_t at = before.size(); at-- > 0;) {
        if (isASCIIBlank(before[at])) {
            if (!reversed.empty() && reversed.back() != ' ') reversed += ' ';
            continue;
        }
        // Only at a character's first byte may the opening stop, so that it stays whole UTF-8.
        if (kept >= kCredentialOpeningBytes && (static_cast<unsigned char>(before[at + 1]) & 0xC0) != 0x80) break;
        reversed += before[at];
        ++kept;
    }
    if (reversed.empty()) return "";
    std::string opening(reversed.rbegin(), reversed.rend());
    if (opening.front() == ' ') opening.erase(0, 1);
    return unicode_text::validUTF8(opening) + "\n";
}

// `redactedLead` of the text as read after `context` (nothing, or a `credentialOpening`).
std::string leadAfterContext(const std::string& context, std::string_view text, std::size_t maxChars) {
    // The valid UTF-8 `part` redacted after the context, up to the character that holds byte `end`
    // of it (all of it for none).
    const auto redactedFrom = [&context](std::string part, std::optional<std::size_t> end) {
        std::string joined = context + std::move(part);
        const std::size_t stop = end ? characterStart(joined, context.size() + *end) : joined.size();
        const std::vector<SecretStretch> stretches = secretStretches(joined);
        // Most texts hold no credential: a whole one is answered as repaired, with no second copy.
        if (stretches.empty() && context.empty() && stop == joined.size()) return joined;
        return withStretchesRedactedBetween(joined, stretches, context.size(), stop);
    };
    if (maxChars >= text.size()) return redactedFrom(unicode_text::validUTF8(text), std::nullopt);
    for (std::size_t window = (maxChars + 2) * 4 + kUnfinishedCredentialBytes;; window *= 4) {
        if (window >= text.size()) return redactedFrom(unicode_text::validUTF8(text), std::nullopt);
        std::string start = unicode_text::validUTF8(text.substr(0, window));
        const std::size_t safeEnd = start.size() - kUnfinishedCredentialBytes;
        std::string lead = redactedFrom(std::move(start), safeEnd);
        if (lead.size() > unicode_text::bytesForCharacters(maxChars + 1)) return lead;
        if (!unicode_text::graphemeSlice(lead, maxChars + 1, 1).empty()) return lead;
    }
}

}  // namespace

std::string withStretchesRedacted(std::string_view text, const std::vector<SecretStretch>& stretches, std::size_t end) {
    return withStretchesRedactedBetween(text, stretches, 0, end);
}

// Every stretch that any pattern matches in the text as given is redacted, as one mark where
// matches overlap or touch. Replacing pattern by pattern instead would let an earlier match swallow
// the start of a later credential ("KIV_API_TOKEN= Bearer <key>" leaving "<key>" behind).
std::string redactSecrets(std::string_view text) {
    // Match offsets refer to the text with ill-formed sequences repaired, so the stretches are cut from that.
    std::string repaired = unicode_text::validUTF8(text);
    const std::vector<SecretStretch> stretches = secretStretches(repaired);
    // Most texts hold no credential: they are answered as repaired, with no second copy.
    if (stretches.empty()) return repaired;
    return withStretchesRedacted(repaired, stretches, repaired.size());
}

// Only a start of the text is redacted: one that leaves out at least `kUnfinishedCredentialBytes`
// of its end, where a credential may have been cut before it could match, and still holds more
// than `maxChars` characters, every one but the last as the whole text has it, or more bytes than
// `maxChars + 1` characters may take (a use bounded to `maxChars` characters holds them to four
// bytes each, so it shows no byte past those; the start ends on a code point, so the one after
// them is whole). A start that redaction shrank below that is taken four times as long, so the
// cost stays linear in what is read (a third more than one read of the start it ends at).
std::string redactedLead(std::string_view text, std::size_t maxChars) { return leadAfterContext("", text, maxChars); }

std::string redactedLeadAfter(std::string_view before, std::string_view text, std::size_t maxChars) {
    return leadAfterContext(credentialOpening(before), text, maxChars);
}

std::string redactEncodedSecrets(std::string_view text) {
    std::vector<SecretStretch> stretches;
    // A stretch takes the rest of its run, so no byte inside it is read again: linear in the text.
    for (std::size_t at = 0; at < text.size();) {
        if (const auto end = encodedSecretEnd(text, at)) {
            stretches.emplace_back(at, *end);
            at = *end;
        } else {
            ++at;
        }
    }
    if (stretches.empty()) return std::string(text);
    return withStretchesRedacted(text, stretches, text.size());
}

std::string redactedTitle(std::string_view text, std::size_t maxChars) {
    return word_cut::cutAtWord(redactedLead(text, maxChars), maxChars);
}
