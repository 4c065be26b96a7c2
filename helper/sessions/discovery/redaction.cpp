#include "sessions/discovery/redaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "text/text_regex.h"
#include "text/unicode_text.h"

namespace {

struct Pattern {
    const char* expression;
    bool caseInsensitive;
};

constexpr std::array<Pattern, 6> kSecretPatterns{{
    {R"(KIV_API_TOKEN\s*=\s*\S+)", false},
    {R"(KIV_GLASSES_TOKEN\s*=\s*\S+)", false},
    {R"(sk-ant-[A-Za-z0-9_\-]{8,})", false},
    {R"(\bsk-[A-Za-z0-9]{20,})", false},
    {R"(bearer\s+[A-Za-z0-9._\-]{16,})", true},
    {R"(x-kiv-token['"]?\s*[:=]\s*\S+)", true},
}};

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

}  // namespace

// Every stretch that any pattern matches in the text as given is redacted, as one "[redacted]" where
// matches overlap or touch. Replacing pattern by pattern instead would let an earlier match swallow
// the start of a later credential ("KIV_API_TOKEN= Bearer <key>" leaving "<key>" behind).
std::string redactSecrets(std::string_view text) {
    // Match offsets refer to the text with ill-formed sequences repaired, so the stretches are cut from that.
    const std::string repaired = unicode_text::validUTF8(text);
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (const auto& expression : secretExpressions()) {
        for (const auto& match : expression.allMatches(repaired)) stretches.emplace_back(match.whole().begin, match.whole().end);
    }
    std::sort(stretches.begin(), stretches.end());
    std::string redacted;
    std::size_t copied = 0;
    for (std::size_t index = 0; index < stretches.size();) {
        auto [begin, end] = stretches[index];
        for (++index; index < stretches.size() && stretches[index].first <= end; ++index) end = std::max(end, stretches[index].second);
        redacted.append(repaired, copied, begin - copied).append("[redacted]");
        copied = end;
    }
    return redacted.append(repaired, copied);
}

std::string redactedTitle(std::string_view text, std::size_t maxChars) {
    return unicode_text::graphemePrefix(redactSecrets(text), maxChars);
}
