#pragma once
// Where a query occurs in one archived chat: exact occurrences ignoring case, else a tolerant
// word match that forgives a typo or two. Characters are user-perceived characters (graphemes),
// and the content is lower-cased grapheme by grapheme so that a position found in the lower-cased
// text is the same position in the text as stored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct ArchiveChatMatch {
    std::int64_t count = 0;
    std::string snippet;
};

// Counts the query's occurrences in every exchange's string `content` (one per fuzzily matching
// exchange) and takes the snippet from the first exchange that matched at all.
ArchiveChatMatch archiveChatMatches(const nlohmann::json& exchanges, std::string_view query);

// Whether the query occurs in the text or lies within one or two edits of one of its words.
// Both are compared exactly: the caller folds case first.
bool fuzzyMatches(std::string_view text, std::string_view query);

// The Levenshtein distance of two grapheme sequences, or limit + 1 as soon as a whole row of the
// table passes the limit.
std::size_t editDistance(const std::vector<std::string>& first, const std::vector<std::string>& second,
                         std::size_t limit);
