/*
 * Answers the memory and thread browsers and their searches, each run ending in one emitted reply
 * with the rows, their counts and a state of "empty" or "ready". With a record id the list
 * commands show that one record instead of a list. Lists and records come through
 * contextBrowseResponse, searches through speakerReviewBody. A failed main request leaves as an
 * exception before anything is emitted, while missing extras are filled with defaults.
 */
#include "context/context_browse_commands.h"

#include <algorithm>

#include "context/context_bridge.h"
#include "context/context_options.h"
#include "context/context_record_path.h"
#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "http/route_segment_option.h"
#include "context/context_search_hit.h"
#include "server_answers/authorized_server_call.h"
#include "server_folders/context_roots.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr int kContextBrowseSeconds = 20;
constexpr int kContextSearchTimeout = 25;

// An empty --id counts as not given and leads to the list. Any other value is checked before it
// becomes part of a route.
std::optional<std::string> browseRecordID(const CommandArguments& args) {
    auto id = args.option("--id");
    if (!id || id->empty()) return std::nullopt;
    requireRouteSegmentValue("--id", *id);
    return id;
}

json browseRoot(const KivControlHelper& helper) { return orNull(contextRootResolution(helper).resolved); }

std::string browseListMessage(std::size_t shown, const char* none) {
    return shown == 0 ? none : std::to_string(shown) + " shown";
}

// One record with the path of the plain file behind it (null when none), replacing any the server sent.
void emitBrowseDetail(const KivControlHelper& helper, const std::string& route, const std::string& id,
                      const std::string& kind, const char* message) {
    // No version is passed, so a 503 reads as not configured and a 404 uses the last argument, for
    // example "That memory is no longer on the server."
    json record = contextBrowseResponse(helper, route + queryEscape(id), kContextBrowseSeconds, std::nullopt,
                                        contextNotConfiguredMessage, "That " + kind + " is no longer on the server.");
    // Assigning by key needs an object, which contextBrowseResponse ensures by wrapping arrays.
    record["filePath"] = orNull(contextRecordPath(helper, id, kind));
    helper.emit(true, message, record);
}

}  // namespace

void emitContextMemories(const KivControlHelper& helper, const CommandArguments& args) {
    if (auto id = browseRecordID(args)) return emitBrowseDetail(helper, "/api/memory/", *id, "memory", "Memory detail");
    const auto limit = clampedIntegerOption(args, "--limit", 30, 1, 50);
    const json list =
        contextBrowseResponse(helper, "/api/memory?limit=" + std::to_string(limit), kContextBrowseSeconds);
    const json rows = objectArrayMember(&list, "items");
    std::optional<json> overview;
    // Only a HelperError is swallowed; other exceptions still end the command. After a failure
    // `counts` is null, and the fallbacks apply: the number of rows listed as total and an empty
    // object for the types.
    try {
        overview = contextBrowseResponse(helper, "/api/memory/overview", kContextBrowseSeconds);
    } catch (const HelperError&) {
        // The counts are a nicety: the list stands without them.
    }
    const json* counts = overview ? &*overview : nullptr;
    helper.emit(true, browseListMessage(rows.size(), "No memories yet"),
                {{"state", rows.empty() ? "empty" : "ready"},
                 {"memories", rows},
                 {"shown", rows.size()},
                 {"total", receivedMember(counts, "total", rows.size())},
                 {"byType", receivedMember(counts, "by_type", json::object())},
                 {"root", browseRoot(helper)}});
}

void emitContextThreads(const KivControlHelper& helper, const CommandArguments& args) {
    if (auto id = browseRecordID(args)) {
        return emitBrowseDetail(helper, "/api/threads/", *id, "thread", "Thread detail");
    }
    const auto limit = clampedIntegerOption(args, "--limit", 30, 1, 50);
    const json list =
        contextBrowseResponse(helper, "/api/threads?limit=" + std::to_string(limit), kContextBrowseSeconds);
    const json* threads = anyMember(&list, "threads");
    // One element that is not an object rules out the whole "threads" list. An empty list is
    // usable, since all_of holds for no elements, and gives "No threads yet".
    const bool threadsUsable =
        threads && threads->is_array() &&
        std::all_of(threads->begin(), threads->end(), [](const json& row) { return row.is_object(); });
    // The fallback key is also where contextBrowseResponse puts the rows of a bare array, so both
    // answer shapes are read.
    const json rows = threadsUsable ? *threads : objectArrayMember(&list, "items");
    helper.emit(true, browseListMessage(rows.size(), "No threads yet"),
                {{"state", rows.empty() ? "empty" : "ready"},
                 {"threads", rows},
                 {"shown", rows.size()},
                 {"activeCount", receivedMember(&list, "active_count", 0)},
                 {"resolvedCount", receivedMember(&list, "resolved_count", 0)},
                 {"root", browseRoot(helper)}});
}

void emitContextSearch(const KivControlHelper& helper, const std::string& kind, const CommandArguments& args) {
    const bool threads = kind == "thread";
    // Trimming comes before the length check, so " a " counts as one character and is refused. The
    // count is in graphemes, not bytes: a single accented letter or emoji is still one.
    const std::string query = trimWhitespaceAndNewlines(args.textOption("--query").value_or(""));
    if (unicode_text::graphemeCount(query) < 2) throw HelperError("--query must be at least 2 characters");
    const auto limit = clampedIntegerOption(args, "--limit", 20, 1, 50);
    // Escaping keeps an "&" or "=" typed by the user inside the q parameter instead of starting
    // another one.
    const std::string route = std::string(threads ? "/api/threads/search" : "/api/memory/search") +
                              "?q=" + queryEscape(query) + "&limit=" + std::to_string(limit);
    json answer;
    try {
        answer = speakerReviewBody(helper, route, "GET", std::nullopt, kContextSearchTimeout);
    } catch (const HelperError& error) {
        // The status is recognised by the text "(404)" in the error's description, so this depends
        // on the wording used by speakerReviewBody. Other errors are rethrown unchanged.
        if (error.description().find("(404)") == std::string::npos) throw;
        throw HelperError(threads ? "Update the server to search threads from this panel."
                                  : "Update the server to search memories from this panel.");
    }
    json hits = json::array();
    // A missing "hits" member or one that is no array is treated as no matches, not as a failure.
    if (const json* received = anyMember(&answer, "hits"); received && received->is_array()) {
        for (const json& hit : *received) {
            // A hit without a projection is left out, so `count` covers only what is shown: ten
            // received with two dropped give 8.
            if (auto row = contextSearchHitProjection(hit, threads ? "thread" : "memory")) {
                hits.push_back(std::move(*row));
            }
        }
    }
    const auto count = static_cast<std::int64_t>(hits.size());
    const std::string none = threads ? "No matching threads" : "No matching memories";
    // The defaults describe a plain keyword search: without its own numbers the answer reads as
    // `count` keyword hits, no semantic hits and semantic search unavailable. The server's
    // keywordCount may differ from `count`, as it is passed on without regard to dropped hits.
    helper.emit(true, hits.empty() ? none : "Lookup ready",
                {{"state", hits.empty() ? "empty" : "ready"},
                 {"hits", hits},
                 {"count", count},
                 {"keywordCount", integerValue(receivedMember(&answer, "keywordCount")).value_or(count)},
                 {"semanticCount", integerValue(receivedMember(&answer, "semanticCount")).value_or(0)},
                 {"semanticAvailable", boolMember(&answer, "semanticAvailable").value_or(false)},
                 {"semanticReason", stringMember(&answer, "semanticReason").value_or("")}});
}
