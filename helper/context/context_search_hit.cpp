/*
 * Rebuilds one search row from the server as a hit with a fixed set of keys, so a reader finds
 * each key whether or not the row had it. Only a missing id rejects a row; other absent texts fall
 * back to a default or to a related value.
 */
#include "context/context_search_hit.h"

#include <algorithm>

#include "json/reply_members.h"
#include "json/meeting_score.h"

namespace {

using nlohmann::json;

std::string contextHitText(const json& row, std::string_view key) { return stringMember(&row, key).value_or(""); }

}  // namespace

std::optional<json> contextSearchHitProjection(const json& row, const std::string& kind) {
    const std::string id = contextHitText(row, "id");
    // Covers an absent id as well as an empty one, since both read as empty text here.
    if (id.empty()) return std::nullopt;
    const auto name = stringMember(&row, "name");
    const auto summary = stringMember(&row, "summary");
    // The same record carries the same title here as in its list: a memory's summary, a thread's name.
    const auto listTitle = kind == "memory" ? (summary ? summary : name) : (name ? name : summary);
    // The row's own title wins. Without one, a memory with name "N" and summary "S" is titled "S",
    // a thread "N".
    const std::string title = stringMember(&row, "title").value_or(listTitle.value_or(""));
    const std::string snippet = contextHitText(row, "snippet");
    const double keywordScore = meetingScore(anyMember(&row, "keywordScore"));
    const double semanticScore = meetingScore(anyMember(&row, "semanticScore"));
    // `summary` repeats the title and `content` the snippet; scores of 0.4 and 0.7 give a `score`
    // of 0.7.
    return json{
        {"id", id},
        {"title", title},
        {"summary", title},
        {"name", name.value_or(title)},
        {"snippet", snippet},
        {"content", snippet},
        {"match", stringMember(&row, "match").value_or("keyword")},
        {"keywordScore", keywordScore},
        {"semanticScore", semanticScore},
        {"score", std::max(keywordScore, semanticScore)},
        {"kind", kind},
        {"type", contextHitText(row, "type")},
        {"created_at", contextHitText(row, "created_at")},
        {"domain", contextHitText(row, "domain")},
        {"meeting_count", meetingCount(anyMember(&row, "meeting_count"))},
        {"is_resolved", boolMember(&row, "is_resolved").value_or(false)},
        {"topics", stringArrayMember(&row, "topics")},
    };
}
