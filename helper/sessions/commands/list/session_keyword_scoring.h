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
// holds, or 0 below half the tokens without a title hit; the snippet is at most 180 characters of
// the haystack from 40 before the first hit, cut at words, white space collapsed, with "…" on a
// side where the haystack goes on.
SessionKeywordResult scoreSessionKeyword(const std::vector<std::string>& tokens, std::string_view title,
                                         std::string_view haystack);

// Follows a haystack as it grows, to tell when the text still to come can no longer change what
// scoreSessionKeyword gives for it: once every token has been found and the snippet's window lies
// whole in what has come. Each piece must begin at the haystack's start or at a line break, as the
// search joins its title, workspace and prose records, so that lower-casing and character bounds
// of the pieces are those of the whole.
class SessionKeywordProgress {
public:
    SessionKeywordProgress(const std::vector<std::string>& tokens, std::string_view start);
    void append(std::string_view piece);
    bool settled() const { return settled_; }

private:
    void settle();

    const std::vector<std::string>& tokens_;
    std::string lowered_;
    std::vector<bool> found_;
    std::size_t firstTokenAt_ = std::string::npos;
    std::size_t characters_ = 0;
    std::size_t pieces_ = 0;
    bool settled_ = false;
};

// False only when no search body made of raw JSON text can hold any of the tokens: its strings
// decoded, redacted and lower-cased, with the note for a picture, so that its records need no
// parsing for them. A token found in the texts the body gets from the helper rather than from
// the bytes (the picture note, the redaction mark) may always be there. Otherwise decided on the
// bytes for tokens of ASCII letters and digits in text with no escape of a code point and neither
// of the two characters whose lower case is ASCII (U+0130 and U+212A); any other text may hold one.
// The text need not be UTF-8: replacing an ill-formed sequence changes none of its ASCII bytes.
bool sessionJSONTextMayHoldAToken(const std::vector<std::string>& tokens, std::string_view rawText);

// One hit of the server's search as a hit row; nothing without a session id.
std::optional<nlohmann::json> sessionSearchHitProjection(const nlohmann::json& hit);
