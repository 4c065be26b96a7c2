/*
 * Checks the form of archive dates and strips stored chat JSON from search snippets. Both
 * functions work on bytes and depend only on their argument.
 */
#include "meetings/archive/archive_text.h"

#include <array>

#include "text/unicode_text.h"

namespace {

// Inserted text is not scanned again, so one pass turns four blanks into two; cleanedSnippet
// repeats the call for that reason. An empty search text would loop forever.
void archiveReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

}  // namespace

bool isArchiveDateString(std::string_view text) {
    if (text.size() != 10) return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const bool hyphenPlace = index == 4 || index == 7;
        if (hyphenPlace ? text[index] != '-' : !unicode_text::isASCIIDigit(text[index])) return false;
    }
    return true;
}

std::string cleanedSnippet(std::string text) {
    constexpr std::string_view contentKey = "\"content\": \"";
    // For example, "role": "user", "content": "Buy milk"} is first cut to Buy milk"} and ends as
    // Buy milk.
    if (const std::size_t last = text.rfind(contentKey); last != std::string::npos) {
        text.erase(0, last + contentKey.size());
    }
    // The order matters: the bracket-and-brace pairs go before the lone characters.
    constexpr std::array<std::string_view, 13> debris = {
        "\"sessionId\":", "\"exchanges\":", "\"role\":", "\"user\",", "\"assistant\",", "\"timestamp\":",
        "\"content\":",   "[ {",           "} ]",      "{",         "}",            "[",            "]"};
    // Each piece becomes a blank, not nothing, so that words on either side of it do not join.
    for (std::string_view piece : debris) archiveReplaceAll(text, piece, " ");
    archiveReplaceAll(text, "\\n", " ");
    while (text.find("  ") != std::string::npos) archiveReplaceAll(text, "  ", " ");
    constexpr std::string_view edges = " \"',:";
    const std::size_t first = text.find_first_not_of(edges);
    // Nothing but edge characters is left; without this return the substr call would throw.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(edges) - first + 1);
}
