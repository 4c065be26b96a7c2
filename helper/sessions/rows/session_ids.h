#pragma once
// When two session ids name the same session. The server and the local listings report Claude
// sessions by a short prefix of the UUID; a prefix counts only with at least 8 hexadecimal digits
// and hyphens, so that a stray "a" cannot claim every session whose id starts with it.

#include <string_view>

inline constexpr std::size_t kShortSessionIdLength = 8;

// At least 8 characters, each a hexadecimal digit or "-".
bool isSessionIdPrefixShape(std::string_view id);
// `prefix` equals `id`, or has the prefix shape and `id` begins with it (both as given).
bool isSessionIdPrefixOf(std::string_view prefix, std::string_view id);
// Both trimmed and lower-cased, neither empty, and one equal to or a shaped prefix of the other.
bool sessionIdsMatch(std::string_view first, std::string_view second);
