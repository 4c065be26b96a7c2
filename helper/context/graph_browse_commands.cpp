/*
 * Answers four lookups in the server's knowledge graph. Each command turns its options into a
 * route, fetches it through learningRoute and emits the reply with a short sentence. Text options
 * that break a length or combination rule end in a HelperError before any request, while numbers
 * out of range are only clamped. The search builds its own result object from the reply; the other
 * three pass the reply on as received.
 */
#include "context/graph_browse_commands.h"

#include "context/context_bridge.h"
#include "context/context_ids.h"
#include "context/context_options.h"
#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr int kGraphLookupSeconds = 25;
constexpr std::int64_t kGraphOffsetLimit = 100000;

std::string graphTrimmedOption(const std::string& flag, const CommandArguments& args) {
    return trimWhitespaceAndNewlines(args.option(flag).value_or(""));
}

// Begins with "&", so it must follow a first parameter: ("limit", 30) gives "&limit=30".
std::string graphQueryInteger(const char* name, std::int64_t value) {
    return std::string("&") + name + "=" + std::to_string(value);
}

}  // namespace

void emitContextGraphStatus(const KivControlHelper& helper, const CommandArguments&) {
    helper.emit(true, "Knowledge graph status", learningRoute(helper, "/api/context/graph/status"));
}

void emitContextGraphSearch(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string query = trimWhitespaceAndNewlines(args.textOption("--query").value_or(""));
    const std::size_t characters = unicode_text::graphemeCount(query);
    // Counted after trimming, so a query of spaces has 0 characters and is refused, and by
    // grapheme, so a letter with a combining accent counts once.
    if (characters < 2 || characters > 160) throw HelperError("--query must be 2 to 160 characters");
    const auto limit = clampedIntegerOption(args, "--limit", 30, 1, 30);
    const auto offset = clampedIntegerOption(args, "--offset", 0, 0, kGraphOffsetLimit);
    std::string route = "/api/context/graph/search?q=" + queryEscape(query) + graphQueryInteger("limit", limit) +
                        graphQueryInteger("offset", offset);
    // An empty --type means the same as none. Other values are not checked here, only escaped.
    if (auto type = args.option("--type"); type && !type->empty()) {
        route += "&type=" + queryEscape(*type);
    }
    const json reply = learningRoute(helper, route, kGraphLookupSeconds);
    const json items = objectArrayMember(&reply, "items");
    // `count` is the size of this page and `total` the server's own figure. `offset` and `limit`
    // are the clamped values that were sent, so a caller who passed --limit 500 reads back 30.
    helper.emit(true, items.empty() ? "No matching entities" : "Lookup ready",
                {{"state", items.empty() ? "empty" : "ready"},
                 {"items", items},
                 {"count", items.size()},
                 {"total", receivedMember(&reply, "total")},
                 {"indexState", receivedMember(&reply, "index_state")},
                 {"matcher", receivedMember(&reply, "matcher")},
                 {"window", receivedMember(&reply, "window")},
                 {"offset", offset},
                 {"limit", limit}});
}

void emitContextGraphEntity(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string id = graphTrimmedOption("--id", args);
    // The id is already trimmed, so one made only of spaces is empty by now and refused.
    if (!validEntityID(id)) throw HelperError("--id must be an entity name of at most 200 characters");
    const auto limit = clampedIntegerOption(args, "--limit", 30, 1, 30);
    const auto offset = clampedIntegerOption(args, "--offset", 0, 0, kGraphOffsetLimit);
    const std::string route = "/api/context/graph/entity?id=" + queryEscape(id) +
                              graphQueryInteger("offset", offset) + graphQueryInteger("limit", limit);
    helper.emit(true, "Entity", learningRoute(helper, route, kGraphLookupSeconds));
}

void emitContextGraphPassages(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string entity = graphTrimmedOption("--entity", args);
    const std::string first = graphTrimmedOption("--relation-a", args);
    const std::string second = graphTrimmedOption("--relation-b", args);
    const auto limit = clampedIntegerOption(args, "--limit", 5, 1, 5);
    // Ends in "?" so that either branch below can write the first parameter without "&"; the limit
    // comes last for that reason.
    std::string route = "/api/context/graph/passages?";
    // Exactly one of two forms is accepted: an entity alone, or both relations without an entity.
    // An entity together with --relation-a matches neither branch and throws, as does a single
    // relation.
    if (validEntityID(entity) && first.empty() && second.empty()) {
        route += "entity=" + queryEscape(entity);
    } else if (entity.empty() && validEntityID(first) && validEntityID(second)) {
        route += "relationA=" + queryEscape(first) + "&relationB=" + queryEscape(second);
    } else {
        throw HelperError("Pass --entity, or --relation-a with --relation-b (each at most 200 characters)");
    }
    route += graphQueryInteger("limit", limit);
    const json reply = learningRoute(helper, route, kGraphLookupSeconds);
    const json* items = anyMember(&reply, "items");
    // Decides the sentence only; the reply is emitted whole even when `items` is missing or not an
    // array.
    const bool found = items && items->is_array() && !items->empty();
    helper.emit(true, found ? "Passages ready" : "No passages", reply);
}
