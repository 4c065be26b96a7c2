/*
 * Turns command-line options into a GET on the server's meeting routes and prints the outcome as a
 * reply. The three list commands share one path: clamp the limit, escape the text values into the
 * query, fetch, then offer each returned element to a projection from meeting_rows, which gives a
 * row or nothing. Elements that give nothing are left out, and only emitMeetings reports how many.
 * The detail command checks its options and hands the answer on without a projection. Nothing is
 * kept between calls.
 */
#include "meetings/library/meeting_library_commands.h"


#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/library/meeting_rows.h"
#include "server_answers/authorized_server_call.h"
#include "text/decimal_integer.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// Bounds the sample rows only, not the count: 14 skipped meetings give `skipped` 14 and ten
// entries in `skippedRows`.
constexpr std::size_t kSkippedRowsShown = 10;

// A skipped meeting has no session id to open it by, so its row carries just enough to recognise
// it. `isG2` comes from the JSON overload, so a meeting with a `derivedKind` reads false whatever
// its source.
json skippedMeetingRow(const json& meeting) {
    return {{"title", stringMember(&meeting, "title").value_or("Untitled meeting")},
            {"date", stringMember(&meeting, "date").value_or("")},
            {"source", stringMember(&meeting, "source").value_or("")},
            {"isG2", isG2Source(meeting)}};
}

// Judged on the rows kept, not on what the server sent: an answer whose meetings were all skipped
// is "empty".
std::string readyState(const json& list) { return list.empty() ? "empty" : "ready"; }

}  // namespace

int meetingListLimit(const CommandArguments& args, int absent, int unreadable, int cap) {
    const auto value = args.option("--limit");
    std::int64_t limit = absent;
    if (value) limit = signedDecimalInteger(*value).value_or(unreadable);
    // `absent` and `unreadable` pass through the clamp too. It works in 64 bits before the
    // narrowing, so a huge value becomes `cap` instead of wrapping: with a cap of 50, "0" gives 1
    // and "5000000000" gives 50.
    return static_cast<int>(std::clamp<std::int64_t>(limit, 1, cap));
}

void emitMeetings(const KivControlHelper& helper, const CommandArguments& args) {
    const int limit = meetingListLimit(args, 30, 30, 50);
    const json answer = speakerReviewBody(helper, "/api/meetings?limit=" + std::to_string(limit));
    json meetings = json::array();
    json skippedRows = json::array();
    std::int64_t skipped = 0;
    // The projection refuses a meeting without a `sessionId`; such a meeting is counted and
    // sampled here rather than dropped in silence.
    for (const json& meeting : objectArrayMember(&answer, "meetings")) {
        if (auto row = meetingRowProjection(meeting)) {
            meetings.push_back(std::move(*row));
            continue;
        }
        ++skipped;
        if (skippedRows.size() < kSkippedRowsShown) skippedRows.push_back(skippedMeetingRow(meeting));
    }
    // State, count and message are taken before `meetings` is moved into the reply; read
    // afterwards, the moved-from array would no longer hold the rows.
    const std::string state = readyState(meetings);
    const std::size_t count = meetings.size();
    const std::string message = meetings.empty() ? "No reviewable meetings" : "Meetings ready";
    helper.emit(true, message,
                {{"state", state},
                 {"meetings", std::move(meetings)},
                 {"count", count},
                 {"skipped", skipped},
                 {"skippedRows", std::move(skippedRows)}});
}

void emitMeetingsLibrary(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string month = args.option("--month").value_or("");
    const std::string day = args.option("--day").value_or("");
    const std::string domain = args.option("--domain").value_or("all");
    const bool scoped = !month.empty() || !day.empty();
    // A month or a day raises both the default and the cap to 200, but an unreadable value still
    // falls back to 50. With --month alone the request asks for 200, with --month and --limit abc
    // for 50, and with neither range option for at most 50.
    const int limit = meetingListLimit(args, scoped ? 200 : 50, 50, scoped ? 200 : 50);
    std::string path = "/api/meetings?limit=" + std::to_string(limit) + "&domain=" + queryEscape(domain);
    if (!month.empty()) path += "&month=" + queryEscape(month);
    if (!day.empty()) path += "&day=" + queryEscape(day);
    const json answer = speakerReviewBody(helper, path, "GET", std::nullopt, 30);
    json meetings = json::array();
    // Rows without a file name or month are left out and not counted, so `count` can be lower than
    // the number the server sent. Those two members, with the domain, are what
    // emitMeetingLibraryDetail asks for.
    for (const json& meeting : objectArrayMember(&answer, "meetings")) {
        if (auto row = libraryMeetingProjection(meeting)) meetings.push_back(std::move(*row));
    }
    const std::string state = readyState(meetings);
    const std::size_t count = meetings.size();
    const std::string message = meetings.empty() ? "No meetings in this range" : "Meeting library ready";
    helper.emit(true, message,
                {{"state", state},
                 {"meetings", std::move(meetings)},
                 {"months", stringArrayMember(&answer, "months")},
                 {"days", objectArrayMember(&answer, "days")},
                 {"count", count}});
}

void emitMeetingsLibrarySearch(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string query = trimWhitespaceAndNewlines(args.textOption("--query").value_or(""));
    // Counted after trimming and in user-perceived characters, not bytes: " a " is one character
    // and is refused, and so is a lone "é", though it takes two bytes in UTF-8.
    if (unicode_text::graphemeCount(query) < 2) throw HelperError("--query must be at least 2 characters");
    const std::string domain = args.option("--domain").value_or("all");
    const int limit = meetingListLimit(args, 20, 20, 50);
    const json answer = speakerReviewBody(helper,
                                          "/api/meetings/search?q=" + queryEscape(query) + "&limit=" +
                                              std::to_string(limit) + "&domain=" + queryEscape(domain),
                                          "GET", std::nullopt, 25);
    json hits = json::array();
    for (const json& hit : objectArrayMember(&answer, "hits")) {
        if (auto row = librarySearchHitProjection(hit)) hits.push_back(std::move(*row));
    }
    // Signed 64-bit so that it can stand in for a missing `keywordCount` below. An answer without
    // its own counts is thus reported as keyword hits only: `keywordCount` equals the hits kept
    // and `semanticCount` is 0.
    const auto count = static_cast<std::int64_t>(hits.size());
    const std::string state = readyState(hits);
    const std::string message = hits.empty() ? "No matching meetings" : "Meeting lookup ready";
    helper.emit(true, message,
                {{"state", state},
                 {"hits", std::move(hits)},
                 {"count", count},
                 {"keywordCount", integerValuedMember(&answer, "keywordCount").value_or(count)},
                 {"semanticCount", integerValuedMember(&answer, "semanticCount").value_or(0)},
                 {"semanticAvailable", boolMember(&answer, "semanticAvailable").value_or(false)},
                 {"semanticReason", stringMember(&answer, "semanticReason").value_or("")}});
}

void emitMeetingLibraryDetail(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string domain = args.option("--domain").value_or("");
    const std::string month = args.option("--month").value_or("");
    const std::string filename = args.option("--filename").value_or("");
    // The three values together name one meeting. An empty value counts as missing, so no request
    // goes out with a blank part.
    if (domain.empty() || month.empty() || filename.empty()) {
        throw HelperError("--domain, --month, and --filename are required");
    }
    const json answer = speakerReviewBody(helper,
                                          "/api/meetings/detail?domain=" + queryEscape(domain) +
                                              "&month=" + queryEscape(month) + "&filename=" + queryEscape(filename),
                                          "GET", std::nullopt, 30);
    // The body is the whole reply data, with no defaults filled in and no `state` added, so a
    // reader must allow for absent members.
    helper.emit(true, "Meeting ready", answer);
}
