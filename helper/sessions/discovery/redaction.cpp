#include "sessions/discovery/redaction.h"

#include <array>
#include <optional>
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

std::string redactSecrets(std::string_view text) {
    std::string redacted(text);
    for (const auto& expression : secretExpressions()) redacted = expression.replaceAll(redacted, "[redacted]");
    return redacted;
}

std::string redactedTitle(std::string_view text, std::size_t maxChars) {
    return unicode_text::graphemePrefix(redactSecrets(text), maxChars);
}
