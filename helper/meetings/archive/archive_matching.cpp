/*
 * Finds a query in the exchanges of a chat and cuts a snippet around the first hit. Text is
 * handled as vectors of graphemes, so lengths, positions and edit counts are all in user-perceived
 * characters, not bytes. Each exchange is searched exactly first, and only when that finds nothing
 * is it compared word by word within a small edit distance. Exact hits have a position to cut the
 * snippet around; tolerant ones do not and show the start of the text.
 */
#include "meetings/archive/archive_matching.h"

#include <algorithm>

#include "json/reply_members.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using Graphemes = std::vector<std::string>;

constexpr std::size_t kSnippetBefore = 60;
constexpr std::size_t kSnippetAfter = 90;
constexpr std::size_t kFuzzySnippetLength = 150;

// The start of every non-overlapping occurrence of `needle` in `haystack`, left to right.
std::vector<std::size_t> archiveOccurrences(const Graphemes& haystack, const Graphemes& needle) {
    std::vector<std::size_t> starts;
    // An empty needle would match at every position without advancing the index, and the loop
    // would never end.
    if (needle.empty() || needle.size() > haystack.size()) return starts;
    for (std::size_t index = 0; index + needle.size() <= haystack.size();) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<std::ptrdiff_t>(index))) {
            starts.push_back(index);
            // Skips the whole occurrence, so "aa" is found in "aaaa" at 0 and 2, not at 1.
            index += needle.size();
        } else {
            ++index;
        }
    }
    return starts;
}

// The test for an empty needle matters when the haystack is empty too, where the search result
// equals the end and would read as not found.
bool archiveContains(const Graphemes& haystack, const Graphemes& needle) {
    return needle.empty() || std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Compares the whole query with one run of letters at a time. Queries under 5 graphemes must occur
// exactly, 5 to 7 allow one edit, and 8 or more allow two.
bool archiveFuzzyMatches(const Graphemes& text, const Graphemes& query) {
    if (archiveContains(text, query)) return true;
    if (query.size() < 5) return false;
    const std::size_t limit = query.size() >= 8 ? 2 : 1;
    Graphemes word;
    auto wordQualifies = [&] {
        if (word.empty()) return false;
        // Subtracts the smaller size from the larger because the sizes are unsigned. The length
        // gap is the least possible distance, so a larger gap rules the word out without filling
        // the table.
        const std::size_t gap = word.size() > query.size() ? word.size() - query.size() : query.size() - word.size();
        return gap <= limit && editDistance(word, query, limit) <= limit;
    };
    for (const std::string& grapheme : text) {
        if (unicode_text::isLetter(grapheme)) {
            word.push_back(grapheme);
            continue;
        }
        if (wordQualifies()) return true;
        word.clear();
    }
    // The last word has no separator after it when the text ends in a letter, so it is tested
    // here.
    return wordQualifies();
}

std::string archiveJoined(const Graphemes& graphemes, std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t index = first; index < end; ++index) text += graphemes[index];
    return text;
}

// The window around an occurrence, cut from the stored text at the same grapheme positions.
std::string archiveSnippetAround(const Graphemes& stored, std::size_t start, std::size_t length) {
    // With start 100, length 5 and 300 graphemes stored, the window runs from 40 to 195 and gets
    // an ellipsis on both sides. The comparison keeps the unsigned subtraction from wrapping near
    // the start.
    const std::size_t first = start > kSnippetBefore ? start - kSnippetBefore : 0;
    const std::size_t end = std::min(stored.size(), start + length + kSnippetAfter);
    std::string snippet = first > 0 ? "…" : "";
    snippet += trimWhitespaceAndNewlines(archiveJoined(stored, first, end));
    if (end < stored.size()) snippet += "…";
    return snippet;
}

}  // namespace

ArchiveChatMatch archiveChatMatches(const nlohmann::json& exchanges, std::string_view query) {
    ArchiveChatMatch match;
    const Graphemes loweredQuery = unicode_text::graphemes(unicode_text::lowercased(query));
    if (loweredQuery.empty() || !exchanges.is_array()) return match;
    for (const nlohmann::json& exchange : exchanges) {
        const auto content = stringMember(&exchange, "content");
        if (!content) continue;
        const Graphemes stored = unicode_text::graphemes(*content);
        Graphemes lowered;
        lowered.reserve(stored.size());
        // Each stored grapheme gives exactly one entry, even if lower-casing changes its byte
        // length, so positions found here index the stored text.
        for (const std::string& grapheme : stored) lowered.push_back(unicode_text::lowercased(grapheme));
        const std::vector<std::size_t> starts = archiveOccurrences(lowered, loweredQuery);
        if (!starts.empty()) {
            match.count += static_cast<std::int64_t>(starts.size());
            if (match.snippet.empty()) match.snippet = archiveSnippetAround(stored, starts.front(), loweredQuery.size());
        } else if (archiveFuzzyMatches(lowered, loweredQuery)) {
            match.count += 1;
            if (match.snippet.empty()) match.snippet = archiveJoined(stored, 0, std::min(stored.size(), kFuzzySnippetLength));
        }
    }
    return match;
}

bool fuzzyMatches(std::string_view text, std::string_view query) {
    return archiveFuzzyMatches(unicode_text::graphemes(text), unicode_text::graphemes(query));
}

// Keeps only two rows of the table: previous holds the distances for one grapheme fewer of the
// first sequence. If either sequence is empty the other's full length is returned, even above the
// limit.
std::size_t editDistance(const Graphemes& first, const Graphemes& second, std::size_t limit) {
    if (first.empty()) return second.size();
    if (second.empty()) return first.size();
    std::vector<std::size_t> previous(second.size() + 1);
    for (std::size_t column = 0; column < previous.size(); ++column) previous[column] = column;
    std::vector<std::size_t> current(previous.size());
    for (std::size_t row = 1; row <= first.size(); ++row) {
        current[0] = row;
        std::size_t rowMinimum = current[0];
        for (std::size_t column = 1; column < current.size(); ++column) {
            const std::size_t substitution = previous[column - 1] + (first[row - 1] == second[column - 1] ? 0 : 1);
            current[column] = std::min({previous[column] + 1, current[column - 1] + 1, substitution});
            rowMinimum = std::min(rowMinimum, current[column]);
        }
        // Row minimums never fall from one row to the next, so the final distance must pass the
        // limit too.
        if (rowMinimum > limit) return limit + 1;
        std::swap(previous, current);
    }
    // The swap has moved the last finished row into previous.
    return previous.back();
}
