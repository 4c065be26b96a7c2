// Credential redaction of every title and turn text: a credential of each kind planted anywhere
// in any text never survives, text that was UTF-8 stays UTF-8, a redacted title keeps to its
// length, and the byte scan agrees with the full patterns: no pattern matches a text the scan says
// cannot hold its shape, so skipping the pattern there hides nothing, and a text the scan says
// cannot hold any comes back from redaction as it went in.

#include <array>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "fuzz_target.h"
#include "text/redaction.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"

namespace {

// The secret part of each planted credential: long enough for every pattern, letters and digits
// only, so it can stand after any of the credential prefixes.
constexpr std::string_view kPlantedSecret = "Zq7Xw2Lp9Rt4Vn6Bm1Kc3Hd8";
constexpr std::array<std::string_view, 9> kCredentialPrefixes{
    "KIV_API_TOKEN=", "KIV_GLASSES_TOKEN = ", "sk-ant-", "sk-",         "sk-proj-",
    "sk-svcacct-",    "sk-admin-",            "Bearer ", "x-kiv-token: "};

// Every pattern compiled as redaction compiles it.
const std::vector<TextRegex>& fullSecretPatterns() {
    static const std::vector<TextRegex> compiled = [] {
        std::vector<TextRegex> expressions;
        for (const SecretPattern& pattern : secretPatterns()) {
            expressions.emplace_back(pattern.expression, RegexOptions{.caseInsensitive = pattern.caseInsensitive});
        }
        return expressions;
    }();
    return compiled;
}

}  // namespace

KIV_FUZZ_TARGET(redact_secrets) {
    const std::string repaired = unicode_text::validUTF8(bytes);
    for (std::size_t index = 0; index < secretPatterns().size(); ++index) {
        if (!mayHoldSecret(repaired, secretPatterns()[index])) KIV_FUZZ_PROMISE(!fullSecretPatterns()[index].firstMatch(repaired));
    }
    if (!mayHoldAnySecret(repaired)) KIV_FUZZ_PROMISE(redactSecrets(repaired) == repaired);

    const std::string redacted = redactSecrets(bytes);
    if (unicode_text::isValidUTF8(bytes)) KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(redacted));
    KIV_FUZZ_PROMISE(redacted.find(kPlantedSecret) == std::string::npos || bytes.find(kPlantedSecret) != std::string_view::npos);

    const std::size_t maxChars = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front()) % 130;
    const std::string title = redactedTitle(bytes, maxChars);
    KIV_FUZZ_PROMISE(unicode_text::fitsCharacters(title, maxChars));

    // Between any two pieces of the input, separated by white space as a credential would be.
    if (bytes.find(kPlantedSecret) != std::string_view::npos) return;
    const auto [before, after] = kiv_fuzz::splitInput(bytes);
    for (const std::string_view prefix : kCredentialPrefixes) {
        const std::string planted = std::string(before) + " " + std::string(prefix) + std::string(kPlantedSecret) + " " + std::string(after);
        KIV_FUZZ_PROMISE(redactSecrets(planted).find(kPlantedSecret) == std::string::npos);
        KIV_FUZZ_PROMISE(redactedTitle(planted, 400).find(kPlantedSecret) == std::string::npos);
    }
}
