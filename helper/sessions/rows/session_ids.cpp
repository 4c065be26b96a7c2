/*
 * Decides whether two ids name one session: sessionIdsMatch normalises both, then tries each as a
 * prefix of the other, since either may be the short form.
 */
#include "sessions/rows/session_ids.h"

#include <algorithm>
#include <string>

#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

bool isSessionIdPrefixShape(std::string_view id) {
    return id.size() >= kShortSessionIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
           });
}

bool isSessionIdPrefixOf(std::string_view prefix, std::string_view id) {
    if (prefix.empty()) return false;
    // Equality comes before the shape test, so a short or non-hexadecimal id still matches itself.
    if (prefix == id) return true;
    return isSessionIdPrefixShape(prefix) && id.starts_with(prefix);
}

bool sessionIdsMatch(std::string_view first, std::string_view second) {
    const std::string a = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(first)));
    const std::string b = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(second)));
    if (a.empty() || b.empty()) return false;
    // "ABCDEF12" matches "abcdef12-34" in either order; "abc" does not match "abcdef12", being
    // under 8 characters.
    return isSessionIdPrefixOf(a, b) || isSessionIdPrefixOf(b, a);
}

