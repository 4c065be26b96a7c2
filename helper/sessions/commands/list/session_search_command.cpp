/*
 * Searches coding sessions by asking the local server first and running the helper's own keyword
 * search when that gives no usable answer. The result of serverSearch steers the flow: nothing
 * means the reply is already out, while a text is the reason for falling back, which then travels
 * in the reply as semanticReason. Both routes build their reply with searchReply and send it
 * through emitSearchReply, so they share the same basic fields. A refused token is the exception:
 * it ends the command instead of starting the local search.
 */
#include "sessions/commands/list/session_search_command.h"

#include <algorithm>
#include <charconv>

#include "http/loopback_http.h"
#include "http/query_escape.h"
#include "frame/account_home.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "sessions/rows/session_ids.h"
#include "sessions/commands/list/local_session_search.h"
#include "sessions/commands/list/session_keyword_scoring.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr int kDefaultLimit = 20;
constexpr int kMaximumLimit = 50;
constexpr int kSearchTimeout = 15;

// The hits must be a JSON array, since their number decides both the state and the count.
// keywordCount is passed separately because the server may report a figure other than the number
// of hits kept.
nlohmann::json searchReply(const nlohmann::json& hits, std::int64_t keywordCount, const nlohmann::json& semanticCount,
                           bool semanticAvailable, const std::string& semanticReason) {
    return {{"state", hits.empty() ? "empty" : "ready"},
            {"hits", hits},
            {"count", hits.size()},
            {"keywordCount", keywordCount},
            {"semanticCount", semanticCount},
            {"semanticAvailable", semanticAvailable},
            {"semanticReason", semanticReason}};
}

// The details must already hold "hits", because reading a missing key of a constant JSON object is
// not allowed. The note changes only the message, not the details.
void emitSearchReply(const KivControlHelper& helper, const nlohmann::json& details, const std::string& messageNote = "") {
    helper.emit(true, (details["hits"].empty() ? "No matching sessions" : "Session lookup ready") + messageNote, details);
}

nlohmann::json projectedHits(const nlohmann::json& body) {
    nlohmann::json hits = nlohmann::json::array();
    const nlohmann::json* list = objectListMember(&body, "hits");
    if (list == nullptr) return hits;
    for (const auto& hit : *list) {
        // A hit without a projection is left out, so the reply can hold fewer hits than the server
        // sent.
        if (auto row = sessionSearchHitProjection(hit)) hits.push_back(std::move(*row));
    }
    return hits;
}

// The reason the server's search was not used, or nothing once its answer was emitted.
std::optional<std::string> serverSearch(const KivControlHelper& helper, const std::string& path) {
    std::string token;
    // Only the token lookup is inside the try. The error thrown below for a refused token must
    // leave this function and not be taken for a missing token.
    try {
        token = speakerReviewToken(helper);
    } catch (const HelperError&) {
        return "no_server_token";
    }
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = kSearchTimeout;
    const auto answer = localServerRequest(helper, path, options);
    if (!answer) return "server_unreachable";
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    if (answer->status == 404) return "server_too_old";
    // The status stays readable in the reason: 500 gives "server_error_500".
    if (answer->status != 200) return "server_error_" + std::to_string(answer->status);
    // An answer with status 200 but no JSON object counts as an empty result: it is emitted with
    // no hits, and the local search does not run.
    const nlohmann::json body = answer->body && answer->body->is_object() ? *answer->body : nlohmann::json::object();
    const nlohmann::json hits = projectedHits(body);
    const auto keywordCount = integerValuedMember(&body, "keywordCount");
    const auto semanticCount = integerValuedMember(&body, "semanticCount");
    emitSearchReply(helper, searchReply(hits, keywordCount.value_or(static_cast<std::int64_t>(hits.size())),
                                        semanticCount.value_or(0), boolMember(&body, "semanticAvailable").value_or(false),
                                        stringMember(&body, "semanticReason").value_or("")));
    return std::nullopt;
}

}  // namespace

int sessionSearchLimit(const CommandArguments& args) {
    const auto value = args.option("--limit");
    if (!value || value->empty()) return kDefaultLimit;
    long long parsed = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    // std::from_chars does not accept a leading plus, so it is stepped over by hand. The second
    // test stops "+-5" from being read as -5; it gives 20, as a lone "+" does.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-') return kDefaultLimit;
    }
    // A number beyond 64 bits does not read as a whole number, like any other stray text.
    const auto [end, error] = std::from_chars(first, last, parsed);
    // The whole text must be used up: "12abc" stops at the "a" and gives the default, not 12.
    if (error != std::errc() || end != last) return kDefaultLimit;
    // Clamping comes before the cast, so a large 64-bit value cannot be cut to a wrong int: "-3"
    // gives 1 and "500" gives 50.
    return static_cast<int>(std::clamp<long long>(parsed, 1, kMaximumLimit));
}

std::string sessionSearchPath(const std::string& query, int limit) {
    return "/api/agent-sessions/search?q=" + queryEscape(query) + "&limit=" + std::to_string(limit);
}

void emitClaudeSessionsSearch(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string query = trimWhitespaceAndNewlines(args.textOption("--query").value_or(""));
    // Counts characters as a reader sees them, not bytes, so one accented letter or emoji is still
    // too short.
    if (unicode_text::graphemeCount(query) < 2) throw HelperError("--query must be at least 2 characters");
    const int limit = sessionSearchLimit(args);
    const auto reason = serverSearch(helper, sessionSearchPath(query, limit));
    // The server's answer has already been emitted; going on would emit a second reply.
    if (!reason) return;
    LocalSessionSearch local = localSessionKeywordSearch(helper, query, limit, accountHomeFolder(helper.environment()));
    nlohmann::json hits = nlohmann::json::array();
    for (nlohmann::json& hit : local.hits) hits.push_back(std::move(hit));
    nlohmann::json details = searchReply(hits, static_cast<std::int64_t>(hits.size()), 0, false, *reason);
    details["dropped"] = droppedCountsJSON(local.dropped);
    // A search that could not read an agent's files, or ran out of time before them, says so,
    // rather than that nothing matched, and tells the two apart: a cut for time is no failed read.
    details["partial"] = !local.unread.empty() || !local.cut.empty();
    // The two lists are added only when they have something to name, so neither appears when
    // "partial" is false.
    if (!local.unread.empty()) details["unread"] = local.unread.providers();
    if (!local.cut.empty()) details["cutForTime"] = local.cut.providers();
    emitSearchReply(helper, details, local.unread.messageNote() + local.cut.messageNote(kCutForTime));
}
