#include <gtest/gtest.h>

#include <string>

#include "sessions/discovery/redaction.h"

namespace {

// A credential that follows another pattern's match, or overlaps it, is redacted whole: no
// pattern's match may swallow the start of another credential and leave its key behind.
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
    };
    for (const auto& item : cases) EXPECT_EQ(redactSecrets(item.text), item.redacted) << item.text;
}

}  // namespace
