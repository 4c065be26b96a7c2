// Reading and making pairing tokens.

#include "pairing/pairing_token.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "encoding/secure_random.h"
#include "pairing/env_file.h"
#include "encoding/hex_digits.h"
#include "text/unicode_text.h"

namespace {

// Both keys include the "=", so a line for a longer name such as "API_TOKEN_OLD=" does not match.
constexpr const char* managedTokenKey = "KIV_API_TOKEN=";
constexpr const char* legacyTokenKey = "API_TOKEN=";
constexpr size_t minimumTokenLength = 16;
constexpr size_t newTokenBytes = 32;

const char* const noTokenMessage = "No pairing token is configured.";

// Only ENOENT counts as absence. lstat does not follow links, so a dangling link is something
// there and goes on to the file check in configuredToken instead of passing for "no token".
bool nothingAt(const std::filesystem::path& path) {
    struct stat attributes {};
    return ::lstat(path.c_str(), &attributes) != 0 && errno == ENOENT;
}

}  // namespace

std::optional<std::string> configuredToken(const KivControlHelper& helper) {
    const auto& file = helper.paths().envURL();
    if (nothingAt(file)) return std::nullopt;
    helper.validatePrivateRegularFile(file);
    const std::string text = readEnvFileText(helper, file);
    for (const std::string& line : envFileLines(text)) {
        // The line is matched untrimmed, so an indented key is passed over here, while
        // readEnvToken accepts it.
        if (!line.starts_with(managedTokenKey)) continue;
        // Quotes stay: the server reads them as part of the value too.
        const std::string token = trimCharacters(line.substr(std::char_traits<char>::length(managedTokenKey)), " \t\r");
        // The first matching line decides: an empty or short value throws, even if a later line
        // holds a longer one. Length is counted in graphemes, not bytes.
        if (unicode_text::graphemeCount(token) < minimumTokenLength) {
            throw HelperError(
                "The configured pairing token is too short. Kiv accepts existing tokens with at least 16 characters; "
                "a newly generated token is 64 hexadecimal characters.");
        }
        return token;
    }
    return std::nullopt;
}

std::string readToken(const KivControlHelper& helper) {
    if (auto token = configuredToken(helper)) return *token;
    throw HelperError(noTokenMessage);
}

// Works without the helper's private-file check and turns an unreadable, oversized or non-UTF-8
// file into nothing instead of an error.
std::optional<std::string> readEnvToken(const std::filesystem::path& file) {
    const auto bytes = readBoundedRegularFile(file, maximumStateFileBytes);
    if (!bytes || !unicode_text::isValidUTF8(*bytes)) return std::nullopt;
    const std::string& text = *bytes;
    for (const std::string& rawLine : envFileLines(text)) {
        const std::string line = trimCharacters(rawLine, " \t\r");
        for (const char* key : {managedTokenKey, legacyTokenKey}) {
            if (!line.starts_with(key)) continue;
            std::string value = trimCharacters(line.substr(std::char_traits<char>::length(key)), "\"' ");
            if (!value.empty()) return value;
            // Leaves only the key loop: after an empty value such as API_TOKEN="" the search goes
            // on with the next line.
            break;
        }
    }
    return std::nullopt;
}

std::string newPairingToken() {
    const auto bytes = secureRandomBytes(newTokenBytes);
    if (!bytes) throw HelperError("Could not generate a pairing token.");
    return lowercaseHex(*bytes);
}
