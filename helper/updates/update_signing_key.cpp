// Choosing the key an update's signature is checked against.

#include "updates/update_signing_key.h"

#include "encoding/base64.h"
#include "frame/test_home.h"

// Picks the key by decoding base64 text. Inside an honoured test home, a missing or undecodable
// variable falls back to the release key instead of failing.
std::string trustedUpdateSigningKey(const Environment& environment) {
    if (honouredTestHome(environment)) {
        auto text = environmentValue(environment, update_signing::testPublicKeyVariable);
        auto key = text ? base64::decode(*text) : std::nullopt;
        if (key) return *key;
    }
    return base64::decode(update_signing::releasePublicKeyBase64).value_or("");
}
