#include "sessions/discovery/redaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "text/text_regex.h"
#include "text/unicode_text.h"
#include "text/word_cut.h"

namespace {

// Each pattern with a text that every match of it holds, so that a text without any of them (nearly
// every turn) is never handed to the regular expressions. An anchor of a pattern that ignores case
// is compared ignoring ASCII case only, so it holds no letter that another character case-folds
// to: "x-" rather than "x-kiv-token", whose "k" the Kelvin sign also matches. OpenAI keys come as
// "sk-" and letters and digits, or with their kind and a hyphen after the prefix ("sk-proj-",
// "sk-svcacct-", "sk-admin-"), the rest then holding "_" and "-" too.
constexpr std::array<SecretPattern, 7> kSecretPatterns{{
    {R"(KIV_API_TOKEN\s*=\s*\S+)", false, "KIV_API_TOKEN"},
    {R"(KIV_GLASSES_TOKEN\s*=\s*\S+)", false, "KIV_GLASSES_TOKEN"},
    {R"(sk-ant-[A-Za-z0-9_\-]{8,})", false, "sk-ant-"},
    {R"(\bsk-[A-Za-z0-9]{20,})", false, "sk-"},
    {R"(\bsk-[A-Za-z0-9]+-[A-Za-z0-9_\-]{20,})", false, "sk-"},
    {R"(bearer\s+[A-Za-z0-9._\-]{16,})", true, "bearer"},
    {R"(x-kiv-token['"]?\s*[:=]\s*\S+)", true, "x-"},
}};

char asciiLowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool anchorCharacterEquals(const SecretPattern& pattern, char inText, char inAnchor) {
    return (pattern.caseInsensitive ? asciiLowercase(inText) : inText) == inAnchor;
}

// Where the last anchor in `text` begins, or nothing.
std::optional<std::size_t> lastAnchorIn(std::string_view text, const SecretPattern& pattern) {
    const auto equals = [&](char inText, char inAnchor) { return anchorCharacterEquals(pattern, inText, inAnchor); };
    const auto found = std::find_end(text.begin(), text.end(), pattern.anchor.begin(), pattern.anchor.end(), equals);
    if (found == text.end()) return std::nullopt;
    return std::size_t(found - text.begin());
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

// Every stretch that pattern `index` matches in `text`, matches that overlap included. A value may
// itself be the pattern's key ("x-kiv-token: x-kiv-token: <key>"), and a search resumed after it
// would leave the credential that follows behind; only a key at the end of a value can reach past
// it, so the search resumes at the last anchor the match holds beyond its own start, which keeps
// it linear in the text. Anchors begin with an ASCII character, so a resumed search starts on a
// character's boundary.
void addMatchStretches(std::string_view text, std::size_t index, std::vector<std::pair<std::size_t, std::size_t>>& stretches) {
    const TextRegex& expression = secretExpressions()[index];
    std::size_t from = 0;
    while (from < text.size()) {
        const std::optional<RegexMatch> match = expression.firstMatch(text.substr(from));
        if (!match) return;
        const std::size_t begin = from + match->whole().begin;
        const std::size_t end = from + match->whole().end;
        stretches.emplace_back(begin, end);
        const std::optional<std::size_t> innerAnchor = lastAnchorIn(text.substr(begin + 1, end - begin - 1), kSecretPatterns[index]);
        from = innerAnchor ? begin + 1 + *innerAnchor : std::max(end, begin + 1);
    }
}

}  // namespace

std::span<const SecretPattern> secretPatterns() { return kSecretPatterns; }

bool holdsSecretAnchor(std::string_view text, const SecretPattern& pattern) {
    const auto equals = [&](char inText, char inAnchor) { return anchorCharacterEquals(pattern, inText, inAnchor); };
    return std::search(text.begin(), text.end(), pattern.anchor.begin(), pattern.anchor.end(), equals) != text.end();
}

// Every stretch that any pattern matches in the text as given is redacted, as one mark where
// matches overlap or touch. Replacing pattern by pattern instead would let an earlier match swallow
// the start of a later credential ("KIV_API_TOKEN= Bearer <key>" leaving "<key>" behind).
std::string redactSecrets(std::string_view text) {
    // Match offsets refer to the text with ill-formed sequences repaired, so the stretches are cut from that.
    const std::string repaired = unicode_text::validUTF8(text);
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (std::size_t index = 0; index < kSecretPatterns.size(); ++index) {
        if (holdsSecretAnchor(repaired, kSecretPatterns[index])) addMatchStretches(repaired, index, stretches);
    }
    std::sort(stretches.begin(), stretches.end());
    std::string redacted;
    std::size_t copied = 0;
    for (std::size_t index = 0; index < stretches.size();) {
        auto [begin, end] = stretches[index];
        for (++index; index < stretches.size() && stretches[index].first <= end; ++index) end = std::max(end, stretches[index].second);
        redacted.append(repaired, copied, begin - copied).append(redactionMark);
        copied = end;
    }
    return redacted.append(repaired, copied);
}

std::string redactedTitle(std::string_view text, std::size_t maxChars) {
    return word_cut::cutAtWord(redactSecrets(text), maxChars);
}
