/*
 * Fetches archive data from the local server and turns each answer into one emitted reply. Command
 * arguments are checked before the token is read, so a bad option fails without a request.
 * Requests go through archiveGet, which throws when there is no answer or no authorization; only
 * the probe in emitArchiveDates calls the server directly. Each command then handles the statuses
 * that mean "absent" as a successful reply with a state, and throws for anything else that is not
 * a 200 with an object body. That order matters, because the last check would turn an absent
 * route, day or chat into an error.
 */
#include "meetings/archive/archive_commands.h"

#include <algorithm>

#include "http/loopback_http.h"
#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/archive/archive_matching.h"
#include "meetings/archive/archive_text.h"
#include "meetings/archive/archive_topic.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "text/decimal_integer.h"
#include "text/percent_encoding.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// The pointer borrows from the answer, so the answer must stay alive, unmoved, as long as the body
// is read. Null stands for both a missing body and one that is not a JSON object.
const json* archiveBodyObject(const HTTPResponse& answer) {
    return answer.body && answer.body->is_object() ? &*answer.body : nullptr;
}

// A server from before the archive answers 404, or 400 "Invalid date" to a route it reads as a day.
bool archiveRouteAbsent(const HTTPResponse& answer) {
    if (answer.status == 404) return true;
    // The sentence is compared as well as the status, so a 400 for another reason is not mistaken
    // for an old server.
    return answer.status == 400 && stringMember(archiveBodyObject(answer), "error") == "Invalid date";
}

// Statuses other than 401 and 403 come back to the caller, since a 404 means something different
// to each command.
HTTPResponse archiveGet(const KivControlHelper& helper, const std::string& path, const std::string& token,
                        int timeout) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = timeout;
    auto answer = localServerRequest(helper, path, options);
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    // The explicit move takes the response out of the optional; returning the dereferenced value
    // alone would copy the whole body.
    return std::move(*answer);
}

// An optional search bound: absent, or an archive date; a flag without a usable value is refused
// rather than silently searching the whole archive.
std::optional<std::string> archiveSearchDate(const CommandArguments& args, const std::string& flag) {
    const auto value = args.option(flag);
    // Both tests are needed: a flag given without a value has no option value but is still
    // present, so it falls through to the error below.
    if (!value && !args.flag(flag)) return std::nullopt;
    if (!value || !isArchiveDateString(*value)) throw HelperError("Pass " + flag + " as YYYY-MM-DD.");
    return value;
}

// The digit test runs before parsing, so a sign, blank or decimal point is refused whatever the
// parser would accept. "25" gives 25, "+25" and "2.5" fail the digit test, and "0" fails the check
// for a positive number.
std::optional<std::int64_t> archiveSearchLimit(const CommandArguments& args) {
    const auto value = args.option("--limit");
    if (!value && !args.flag("--limit")) return std::nullopt;
    const bool digitsOnly = value && !value->empty() &&
                            std::all_of(value->begin(), value->end(), unicode_text::isASCIIDigit);
    const auto limit = digitsOnly ? signedDecimalInteger(*value) : std::nullopt;
    if (!limit || *limit <= 0) throw HelperError("Pass --limit as a positive whole number.");
    return limit;
}

// Snippets cleaned of the stored chat JSON; empty results left out. Other members stay as sent.
json archiveCleanedHit(json hit) {
    const json* snippets = anyMember(&hit, "snippets");
    if (snippets == nullptr || !snippets->is_array()) return hit;
    // All entries are checked before any is cleaned, so a list with one non-string entry is
    // returned wholly as sent, and the string conversion below cannot throw.
    for (const json& snippet : *snippets) {
        if (!snippet.is_string()) return hit;
    }
    // Built apart from the hit because the loop still reads the old list through a pointer into
    // it; the list is replaced only after the loop.
    json cleaned = json::array();
    for (const json& snippet : *snippets) {
        std::string text = cleanedSnippet(snippet.get<std::string>());
        if (!text.empty()) cleaned.push_back(std::move(text));
    }
    hit["snippets"] = std::move(cleaned);
    return hit;
}

// Builds one row for a chat, with index as its position in the array emitArchiveDay walks. The
// matchingChats counter belongs to the caller and runs on across the rows of a day. A missing
// exchangeCount is replaced by the number of exchanges actually received.
json archiveDayRow(const json& chat, std::size_t index, const std::string& query, std::int64_t& matchingChats) {
    const json exchanges = objectArrayMember(&chat, "exchanges");
    json row{{"index", index},
             {"summary", stringMember(&chat, "summary").value_or("")},
             {"exchangeCount", integerValuedMember(&chat, "exchangeCount")
                                   .value_or(static_cast<std::int64_t>(exchanges.size()))},
             {"topic", archiveChatTopic(exchanges)}};
    // Copied with whatever JSON type the server used, and left out of the row when the server sent
    // none.
    if (const json* startedAt = anyMember(&chat, "startedAt")) row["startedAt"] = *startedAt;
    // Without a query the row has neither "matches" nor "snippet"; with a query that finds nothing
    // it has 0 and an empty string.
    if (!query.empty()) {
        const ArchiveChatMatch match = archiveChatMatches(exchanges, query);
        row["matches"] = match.count;
        row["snippet"] = match.snippet;
        // Counts chats, not occurrences: two chats with 3 and 0 matches add 1.
        if (match.count > 0) ++matchingChats;
    }
    return row;
}

}  // namespace

// Asks the search route first and lists the days second. A server that lacks the search route is
// reported as route_absent even if it could answer the list.
void emitArchiveDates(const KivControlHelper& helper, const CommandArguments&) {
    const std::string token = speakerReviewToken(helper);
    // The probe bypasses archiveGet so that a missing answer or a refused token does not throw
    // here; the list call meets the same condition and reports it.
    HTTPRequestOptions probeOptions;
    probeOptions.token = token;
    probeOptions.timeout = 20;
    // Only a clear "no such route" counts; any other probe outcome is left to the list call.
    const auto probe = localServerRequest(helper, "/api/archive/search?q=__kiv_probe__&limit=1", probeOptions);
    const json absent{{"state", "route_absent"}, {"days", json::array()}};
    if (probe && archiveRouteAbsent(*probe)) {
        helper.emit(true, "Update the Kiv server to browse the archive.", absent);
        return;
    }
    const HTTPResponse answer = archiveGet(helper, "/api/archive", token, 60);
    // Only a 404 counts as absence here. A 400 from the list route is thrown as a failed request
    // by the check below.
    if (answer.status == 404) {
        helper.emit(true, "Update the Kiv server to browse the archive.", absent);
        return;
    }
    const json* body = archiveBodyObject(answer);
    if (answer.status != 200 || body == nullptr) throw HelperError(requestFailedSentence(answer.status));
    const json days = objectArrayMember(body, "archives");
    const std::string message = days.empty() ? "No archived days yet." : std::to_string(days.size()) + " archived day(s)";
    helper.emit(true, message, {{"state", "ready"}, {"days", days}});
}

// Sends the keyword search to the server and cleans the snippets of each hit. The query goes out
// as given, since the trimmed copy serves only the length check, which counts user-perceived
// characters: " a " is refused and "ab" passes.
void emitArchiveSearch(const KivControlHelper& helper, const CommandArguments& args) {
    const auto query = args.textOption("--q");
    if (!query || unicode_text::graphemeCount(trimWhitespaceAndNewlines(*query)) < 2) {
        throw HelperError("Type at least two characters to search.");
    }
    const auto from = archiveSearchDate(args, "--from");
    const auto to = archiveSearchDate(args, "--to");
    const auto limit = archiveSearchLimit(args);
    std::string path = "/api/archive/search?q=" + percentEncoded(*query, {});
    if (from) path += "&from=" + queryEscape(*from);
    if (to) path += "&to=" + queryEscape(*to);
    if (limit) path += "&limit=" + queryEscape(std::to_string(*limit));

    const HTTPResponse answer = archiveGet(helper, path, speakerReviewToken(helper), 120);
    // Has to come before the status check, which would otherwise throw an old server's "Invalid
    // date" as if the user had typed a bad date.
    if (archiveRouteAbsent(answer)) {
        helper.emit(true, "Update the Kiv server to search the archive.",
                    {{"state", "route_absent"}, {"hits", json::array()}});
        return;
    }
    const json* body = archiveBodyObject(answer);
    if (answer.status != 200 || body == nullptr) {
        // The server's own error text is preferred to the general sentence built from the status.
        if (auto error = stringMember(body, "error")) throw HelperError(*error);
        throw HelperError(requestFailedSentence(answer.status));
    }
    json hits = json::array();
    for (const json& hit : objectArrayMember(body, "hits")) hits.push_back(archiveCleanedHit(hit));
    const std::string message = hits.empty() ? "No matches." : std::to_string(hits.size()) + " day(s) matched";
    // Counters the server did not send are reported as 0, and a missing "truncated" as false, so
    // the reply has the same members each time.
    helper.emit(true, message,
                {{"state", "ready"},
                 {"hits", hits},
                 {"truncated", boolMember(body, "truncated").value_or(false)},
                 {"scannedDays", integerValuedMember(body, "scannedDays").value_or(0)},
                 {"elapsedMs", integerValuedMember(body, "elapsedMs").value_or(0)}});
}

// Lists the chats of one day. The query is not sent: archiveDayRow matches it here against the
// exchanges received. It is therefore trimmed, may be empty, and has no minimum length as it has
// in emitArchiveSearch.
void emitArchiveDay(const KivControlHelper& helper, const CommandArguments& args) {
    const auto date = args.option("--date");
    if (!date || !isArchiveDateString(*date)) throw HelperError("Pass --date as YYYY-MM-DD.");
    const std::string query = trimWhitespaceAndNewlines(args.textOption("--q").value_or(""));

    // The date needs no escaping in the path because the check above leaves only digits and
    // hyphens.
    const HTTPResponse answer = archiveGet(helper, "/api/archive/" + *date, speakerReviewToken(helper), 60);
    if (answer.status == 404) {
        helper.emit(true, "No archive for " + *date + ".", {{"state", "absent"}, {"chats", json::array()}});
        return;
    }
    const json* body = archiveBodyObject(answer);
    if (answer.status != 200 || body == nullptr) throw HelperError(requestFailedSentence(answer.status));
    json rows = json::array();
    std::int64_t matchingChats = 0;
    const json chats = objectArrayMember(body, "chats");
    for (std::size_t index = 0; index < chats.size(); ++index) {
        rows.push_back(archiveDayRow(chats[index], index, query, matchingChats));
    }
    helper.emit(true, "Archive for " + *date,
                {{"state", "ready"}, {"date", *date}, {"chats", rows}, {"query", query}, {"matchingChats", matchingChats}});
}

// Fetches the messages of one chat by its index within the day. Zero is a valid index, so only
// negative or unparsable values are refused.
void emitArchiveChat(const KivControlHelper& helper, const CommandArguments& args) {
    const auto date = args.option("--date");
    if (!date || !isArchiveDateString(*date)) throw HelperError("Pass --date as YYYY-MM-DD.");
    const auto indexText = args.option("--index");
    const auto index = indexText ? signedDecimalInteger(*indexText) : std::nullopt;
    if (!index || *index < 0) throw HelperError("Pass --index as a non-negative integer.");

    const std::string path = "/api/archive/" + *date + "/chats/" + std::to_string(*index) + "/messages";
    const HTTPResponse answer = archiveGet(helper, path, speakerReviewToken(helper), 60);
    // Reported as a state with an empty message list instead of an error, so the caller can tell a
    // vanished chat from a failed request.
    if (answer.status == 404) {
        helper.emit(true, "That chat is no longer in the archive.", {{"state", "absent"}, {"messages", json::array()}});
        return;
    }
    const json* body = archiveBodyObject(answer);
    if (answer.status != 200 || body == nullptr) throw HelperError(requestFailedSentence(answer.status));
    helper.emit(true, "Chat " + std::to_string(*index) + " for " + *date,
                {{"state", "ready"},
                 {"date", *date},
                 {"index", *index},
                 {"messages", objectArrayMember(body, "messages")}});
}
