#pragma once
// What a session search hit is, wherever it comes from: the query's tokens, the keyword score and
// snippet of one session's text, and the server's hit turned into the row the helper prints.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Words too common to search for.
const std::set<std::string>& sessionSearchStopwords();

// The distinct lower-case words of the query (split at everything but letters and numbers), of
// two or more characters and no stop word, in the order they first appear.
std::vector<std::string> tokenizeSessionQuery(std::string_view query);

struct SessionKeywordResult {
    double score = 0;  // 0 (no hit) to 1
    std::string snippet;
};

// 0.65 of the share of tokens the haystack (or title) holds plus 0.35 of the share the title
// holds, or 0 below half the tokens without a title hit; the snippet is 180 characters of the
// haystack from 40 before the first hit, white space collapsed.
SessionKeywordResult scoreSessionKeyword(const std::vector<std::string>& tokens, std::string_view title,
                                         std::string_view haystack);

// One hit of the server's search as a hit row; nothing without a session id.
std::optional<nlohmann::json> sessionSearchHitProjection(const nlohmann::json& hit);
