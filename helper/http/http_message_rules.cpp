// Request-head safety and response-header keeping, shared by the curl transfer and the built-in
// loopback client so that both send and read exactly the same way.

#include "http/http_message_rules.h"

#include <algorithm>
#include <cctype>

namespace {

// Takes an unsigned char because std::isalnum is undefined for a negative char, which a byte above
// 0x7F can be.
bool isTokenCharacter(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    // std::all_of is true for an empty range, so emptiness is refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isTokenCharacter(c); });
}

bool isSafeHeaderValue(std::string_view text) {
    // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
    // there and NUL would pass.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view trimmedFieldText(std::string_view text) {
    const std::string_view blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // A non-blank exists here, so the last search cannot fail: " a b " gives first 1, last 3,
    // length 3.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool isSafeRequestHead(std::string_view method, const std::vector<std::pair<std::string, std::string>>& headers) {
    if (!isToken(method)) return false;
    return std::all_of(headers.begin(), headers.end(), [](const auto& header) {
        return isToken(header.first) && isSafeHeaderValue(header.second);
    });
}

void keepResponseHeaderLine(HTTPResponseHead& head, std::string_view line) {
    // Only the first colon splits, so "Host: a:80" is kept as "host" with "a:80".
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    auto name = lowercaseASCII(trimmedFieldText(line.substr(0, colon)));
    auto value = std::string(trimmedFieldText(line.substr(colon + 1)));
    // The lower-case name makes "Vary" and "vary" one entry; emplace leaves an existing value
    // alone, so the new one is appended in arrival order.
    auto [entry, inserted] = head.headers.emplace(name, value);
    if (!inserted) entry->second += ", " + value;
}

std::string lowercaseASCII(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}
