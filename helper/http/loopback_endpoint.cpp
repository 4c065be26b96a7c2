// Builds the loopback URL and refuses paths that are not already-escaped URL text.

#include "http/loopback_endpoint.h"

#include <cctype>
#include <string_view>

namespace loopback {

namespace {

// Callers with raw user text run withNonASCIIEscaped before isRequestPath, as url only checks and
// refuses non-ASCII bytes.
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Printable ASCII other than the characters a URL must carry escaped.
bool isURLCharacter(char c) {
    // Bytes from 0x80 up fail either way: as negative values where char is signed, above '~' where
    // it is not.
    if (c <= ' ' || c > '~') return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

}  // namespace

bool isRequestPath(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    for (size_t index = 0; index < path.size(); ++index) {
        char c = path[index];
        if (!isURLCharacter(c)) return false;
        // The bound comes first so both digits exist: "/%4" has size 3, and 1 + 2 < 3 fails.
        if (c == '%' && !(index + 2 < path.size() && isHexDigit(path[index + 1]) && isHexDigit(path[index + 2]))) {
            return false;
        }
    }
    return true;
}

std::string withNonASCIIEscaped(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII, '%' included, stays as it is, so existing escapes are not doubled and a space is
        // still refused later.
        if (byte < 0x80) {
            escaped += c;
        } else {
            escaped += '%';
            // High half first: 0xC3 gives "%C3".
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

std::optional<std::string> url(int port, const std::string& path) {
    if (!isRequestPath(path)) return std::nullopt;
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace loopback
