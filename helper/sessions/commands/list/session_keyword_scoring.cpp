#include "sessions/commands/list/session_keyword_scoring.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "json/reply_members.h"
#include "json/meeting_score.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/discovery/message_text.h"
#include "text/redaction.h"
#include "frame/byte_words.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"
#include "text/word_cut.h"

namespace {

constexpr std::size_t kSnippetLead = 40;
constexpr std::size_t kSnippetLength = 180;

// The number of characters before byte `offset` of `text`.
std::size_t characterOffset(std::string_view text, std::size_t offset) {
    return unicode_text::graphemeCount(text.substr(0, offset));
}

// Every run of white space as one space, trimmed at both ends.
std::string collapsedWhitespace(const std::vector<std::string>& characters) {
    std::string collapsed;
    bool inSpace = false;
    for (const std::string& character : characters) {
        if (unicode_text::isWhitespace(character)) {
            inSpace = true;
            continue;
        }
        if (inSpace && !collapsed.empty()) collapsed += ' ';
        inSpace = false;
        collapsed += character;
    }
    return trimWhitespaceAndNewlines(std::move(collapsed));
}

bool isSnippetSpace(const std::string& character) { return unicode_text::isWhitespace(character); }

// The window of kSnippetLength characters from kSnippetLead before the first hit, clamped to the
// haystack, cut at words: a window that starts or ends inside a word leaves that word's piece
// out, and a side where the haystack goes on is marked with an ellipsis. A word too long to leave
// out (no break in the lead before the hit, or none in the window's last word_cut::longestWordMoved
// characters after it) is cut where it is. Only one character on either side of the window is
// read, so a text known that far gives the snippet of the whole haystack. The characters' bytes
// are bounded too: a window they end early is cut there as inside a word.
std::string snippetAround(std::string_view haystack, std::size_t firstHit) {
    const std::size_t start = firstHit > kSnippetLead ? firstHit - kSnippetLead : 0;
    const bool cutBefore = start > 0;
    const std::size_t count = kSnippetLength + (cutBefore ? 2 : 1);
    const unicode_text::GraphemeWindow read =
        unicode_text::graphemeWindow(haystack, cutBefore ? start - 1 : 0, count, unicode_text::bytesForCharacters(count));
    std::vector<std::string> window = read.graphemes;
    if (window.empty()) return {};
    const bool wordBefore = cutBefore && !isSnippetSpace(window.front());
    if (cutBefore) window.erase(window.begin());
    const bool endedByBytes = read.textGoesOn && read.graphemes.size() < count;
    const bool cutAfter = window.size() > kSnippetLength || endedByBytes;
    const bool wordAfter = cutAfter && (endedByBytes || !isSnippetSpace(window.back()));
    if (window.size() > kSnippetLength) window.pop_back();

    auto first = window.begin();
    auto last = window.end();
    const auto hit = first + static_cast<std::ptrdiff_t>(std::min(firstHit - start, window.size()));
    if (wordBefore && first != last && !isSnippetSpace(*first)) {
        const auto space = std::find_if(first, hit, isSnippetSpace);
        if (space != hit) first = space;
    }
    if (wordAfter && first != last) {
        const auto floor = static_cast<std::size_t>(std::max(first, hit) - window.begin());
        last = window.begin() + static_cast<std::ptrdiff_t>(word_cut::endBeforeCutWord(window, floor, window.size()));
    }
    std::string snippet = collapsedWhitespace(std::vector<std::string>(first, last));
    if (snippet.empty()) return snippet;
    if (cutBefore) snippet = "…" + snippet;
    if (cutAfter) snippet += "…";
    return snippet;
}

// The member when it is a string, else the next name's, else `fallback`.
std::string firstString(const nlohmann::json& object, std::initializer_list<const char*> keys,
                        const std::string& fallback = "") {
    for (const char* key : keys) {
        if (auto value = stringMember(&object, key)) return *value;
    }
    return fallback;
}

}  // namespace

const std::set<std::string>& sessionSearchStopwords() {
    static const std::set<std::string> words{"the", "a",    "an", "and", "or", "of", "to", "in", "for", "on", "at",
                                             "by",  "with", "from", "vs", "is", "it", "be", "as", "we", "our"};
    return words;
}

std::vector<std::string> tokenizeSessionQuery(std::string_view query) {
    const std::string lower = unicode_text::lowercased(query);
    const auto pieces = unicode_text::splitAtGraphemes(lower, [](std::string_view grapheme) {
        return !unicode_text::isLetter(grapheme) && !unicode_text::isNumber(grapheme);
    });
    std::vector<std::string> tokens;
    for (const std::string& piece : pieces) {
        if (unicode_text::graphemeCount(piece) < 2 || sessionSearchStopwords().count(piece) != 0) continue;
        if (std::find(tokens.begin(), tokens.end(), piece) != tokens.end()) continue;
        tokens.push_back(piece);
    }
    return tokens;
}

SessionKeywordResult scoreSessionKeyword(const std::vector<std::string>& tokens, std::string_view title,
                                         std::string_view haystack) {
    if (tokens.empty()) return {};
    const std::string lowerTitle = unicode_text::lowercased(title);
    const std::string lowerHaystack = unicode_text::lowercased(haystack);
    std::size_t matched = 0;
    std::size_t titleHits = 0;
    std::optional<std::size_t> firstHit;
    for (const std::string& token : tokens) {
        const bool inTitle = lowerTitle.find(token) != std::string::npos;
        const std::size_t bodyAt = lowerHaystack.find(token);
        if (!inTitle && bodyAt == std::string::npos) continue;
        ++matched;
        if (inTitle) ++titleHits;
        if (!firstHit) firstHit = bodyAt == std::string::npos ? 0 : characterOffset(lowerHaystack, bodyAt);
    }
    if (matched == 0) return {};
    const double count = static_cast<double>(tokens.size());
    const double coverage = static_cast<double>(matched) / count;
    const double titleShare = static_cast<double>(titleHits) / count;
    if (coverage < 0.5 && titleHits == 0) return {};
    return {std::min(1.0, 0.65 * coverage + 0.35 * titleShare), snippetAround(haystack, *firstHit)};
}

SessionKeywordProgress::SessionKeywordProgress(const std::vector<std::string>& tokens, std::string_view start)
    : tokens_(tokens), found_(tokens.size(), false) {
    append(start);
}

void SessionKeywordProgress::append(std::string_view piece) {
    if (settled_ || tokens_.empty()) return;
    const std::size_t from = lowered_.size();
    lowered_ += unicode_text::lowercased(piece);
    characters_ += unicode_text::graphemeCount(piece);
    ++pieces_;
    // Tokens hold letters and numbers only, and every piece after the first begins at a line
    // break, so no token can straddle two pieces: each piece is searched on its own.
    for (std::size_t index = 0; index < tokens_.size(); ++index) {
        if (found_[index]) continue;
        const std::size_t at = lowered_.find(tokens_[index], from);
        if (at == std::string::npos) continue;
        found_[index] = true;
        if (index == 0) firstTokenAt_ = at;
    }
    settle();
}

void SessionKeywordProgress::settle() {
    if (!std::all_of(found_.begin(), found_.end(), [](bool found) { return found; })) return;
    // With every token found the score is fixed, and the snippet starts from the first token's
    // first occurrence, as scoreSessionKeyword takes it. A piece that ends in a carriage return
    // may make one character with the next piece's line feed, so each piece counts one short.
    const std::size_t firstHit = characterOffset(lowered_, firstTokenAt_);
    const std::size_t windowEnd = (firstHit > kSnippetLead ? firstHit - kSnippetLead : 0) + kSnippetLength;
    settled_ = characters_ >= windowEnd + pieces_;
}

bool sessionJSONTextMayHoldAToken(const std::vector<std::string>& tokens, std::string_view rawText) {
    const bool asciiTokens = std::all_of(tokens.begin(), tokens.end(), [](const std::string& token) {
        return std::all_of(token.begin(), token.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    });
    if (!asciiTokens) return true;
    static constexpr std::array<std::string_view, 2> kHelperTexts{pictureNote, redactionMark};
    if (std::any_of(tokens.begin(), tokens.end(), [](const std::string& token) {
            return std::any_of(kHelperTexts.begin(), kHelperTexts.end(),
                               [&](std::string_view text) { return text.find(token) != std::string_view::npos; });
        })) {
        return true;
    }
    // A token written as it is typed settles it at once, without the lower-cased copy below.
    if (std::any_of(tokens.begin(), tokens.end(),
                    [&](const std::string& token) { return rawText.find(token) != std::string_view::npos; })) {
        return true;
    }
    // One pass lower-cases the ASCII capitals and looks for what may spell a letter otherwise: a
    // JSON escape of a code point, U+0130 (lower-cased, "i" and a combining dot) and U+212A ("k").
    // Eight bytes at a time where none of their lead bytes is there.
    std::string lowered(rawText.size(), '\0');
    const std::size_t size = rawText.size();
    std::size_t n = 0;
    while (n < size) {
        if (size - n >= 8) {
            const std::uint64_t word = byte_words::load(rawText.data() + n);
            const bool leadsNothing = !byte_words::holdsByte(word, '\\') && !byte_words::holdsByte(word, 0xC4) &&
                                      !byte_words::holdsByte(word, 0xE2);
            if (leadsNothing) {
                const std::uint64_t lower = byte_words::asciiLowercased(word);
                std::memcpy(lowered.data() + n, &lower, sizeof lower);
                n += 8;
                continue;
            }
        }
        const std::string_view rest = rawText.substr(n);
        if (rest.starts_with("\\u") || rest.starts_with("\xC4\xB0") || rest.starts_with("\xE2\x84\xAA")) return true;
        const char c = rawText[n];
        lowered[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        ++n;
    }
    return std::any_of(tokens.begin(), tokens.end(),
                       [&](const std::string& token) { return lowered.find(token) != std::string::npos; });
}

std::optional<nlohmann::json> sessionSearchHitProjection(const nlohmann::json& hit) {
    const std::string id = trimWhitespaceAndNewlines(firstString(hit, {"session_id", "id"}));
    if (id.empty()) return std::nullopt;
    const std::string state = firstString(hit, {"state"}, "recent");
    const double keywordScore = meetingScore(anyMember(&hit, "keywordScore"));
    const double semanticScore = meetingScore(anyMember(&hit, "semanticScore"));
    nlohmann::json row{
        {"id", id},
        {"provider", firstString(hit, {"provider"}, "claude")},
        {"name", firstString(hit, {"display_label", "custom_title", "name"})},
        {"workspace", workspaceLabel(firstString(hit, {"project", "workspace"}))},
        {"state", state},
        {"status", state},
        {"waitingFor", firstString(hit, {"waitingFor"})},
        {"alive", boolMember(&hit, "alive").value_or(false)},
        {"reachable", false},
        {"pinned", boolMember(&hit, "pinned").value_or(false)},
        {"createdAt", firstString(hit, {"created", "createdAt"})},
        {"updatedAt", firstString(hit, {"modified", "updatedAt"})},
        {"snippet", firstString(hit, {"snippet"})},
        {"match", firstString(hit, {"match"}, "keyword")},
        {"keywordScore", keywordScore},
        {"semanticScore", semanticScore},
        {"score", std::max(keywordScore, semanticScore)},
    };
    row.update(serverStateProjection(hit));
    return row;
}
