#pragma once
// Credentials to plant in a server's text just before the helper cuts it, with the piece of each
// that a cut through it would leave: a text masked whole before its cut shows no such piece.

#include <string>
#include <vector>

struct StraddlingCredential {
    std::string name;
    std::string credential;
    std::string piece;
};

// The pairing token the helper knows of and one credential of each pattern's kind.
inline std::vector<StraddlingCredential> straddlingCredentials(const std::string& pairingToken) {
    const std::string secret = "Zq7Xw2Lp9Rt4Vn6Bm1Kc3Hd8Yf5Gj0Ts";
    const std::string piece = secret.substr(0, 4);
    return {{"the pairing token", pairingToken, pairingToken.substr(0, 10)},
            {"an API key", "sk-" + secret, piece},
            {"a project key", "sk-proj-" + secret, piece},
            {"an Anthropic key", "sk-ant-" + secret, piece},
            {"a bearer token", "Bearer " + secret, piece},
            {"the token variable", "KIV_API_TOKEN=" + secret, piece}};
}
