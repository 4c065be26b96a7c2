/*
 * Serves the learning events of the local server to the command line and sends back the user's
 * decision on a lesson. emitContextLearning chooses between three reads: a non-empty --id wins,
 * then --to-review, and otherwise the feed is loaded. The two list reads reshape the reply into a
 * state, the events and counts, while a single event, the status and a decision pass the reply
 * through as it came. Options are checked before a request is made, so a bad id or decision never
 * reaches the server.
 */
#include "context/learning_commands.h"

#include "context/context_bridge.h"
#include "context/context_ids.h"
#include "context/context_options.h"
#include "http/query_escape.h"
#include "context/setup_request.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "http/route_segment_option.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

// Counted in graphemes, so an emoji built from several code points uses up one of the 400.
constexpr std::size_t kLearningNoteCharacters = 400;

json learningEvents(const json& reply) { return objectArrayMember(&reply, "events"); }

void emitLearningQueue(const KivControlHelper& helper, const CommandArguments& args) {
    // An absent --limit gives 200, and a number outside 1 to 200 is pulled to the nearer end.
    const auto limit = clampedIntegerOption(args, "--limit", 200, 1, 200);
    const json reply =
        learningRoute(helper, "/api/context/learning/review?limit=" + std::to_string(limit), 20, reviewNeeds);
    const json events = learningEvents(reply);
    const json* total = anyMember(&reply, "total");
    // The queue size comes from review_count first, then from total, and is null when the reply
    // has neither. A reply with only a total of 12 therefore reports a reviewCount of 12, even if
    // fewer events are shown.
    const json* reviewCount = anyMember(&reply, "review_count");
    helper.emit(true, events.empty() ? "Nothing to review" : std::to_string(events.size()) + " to review",
                {{"state", events.empty() ? "empty" : "ready"},
                 {"events", events},
                 {"shown", events.size()},
                 {"total", receivedMember(&reply, "total")},
                 {"reviewCount", reviewCount ? *reviewCount : (total ? *total : json(nullptr))},
                 {"coverage", receivedMember(&reply, "coverage", json::object())}});
}

void emitLearningFeed(const KivControlHelper& helper, const CommandArguments& args) {
    const auto limit = clampedIntegerOption(args, "--limit", 50, 1, 50);
    // The clamped value is both sent and reported as "days", so --days 9999 asks for 3650 and the
    // caller sees 3650.
    const auto days = clampedIntegerOption(args, "--days", 90, 1, 3650);
    std::string route = "/api/context/learning?days=" + std::to_string(days) + "&limit=" + std::to_string(limit);
    if (auto kind = args.option("--kind"); kind && !kind->empty()) {
        route += "&kind=" + queryEscape(*kind);
    }
    // An empty value counts as no filter. Like the kind, the value is free text, so it is escaped
    // to keep an "&" from starting another query parameter.
    if (auto since = args.option("--since-ts"); since && !since->empty()) {
        route += "&since_ts=" + queryEscape(*since);
    }
    // A cursor that is no event id is left out, so a stale page still loads the newest events.
    if (auto event = args.option("--since-event-id"); event && validLearningEventID(*event)) {
        // Added without escaping because the id has just passed validLearningEventID.
        route += "&since_event_id=" + *event;
    }
    const json reply = learningRoute(helper, route);
    const json events = learningEvents(reply);
    helper.emit(true, events.empty() ? "No learning yet" : std::to_string(events.size()) + " shown",
                {{"state", events.empty() ? "empty" : "ready"},
                 {"events", events},
                 {"shown", events.size()},
                 {"total", receivedMember(&reply, "total")},
                 {"nextCursor", receivedMember(&reply, "next_cursor")},
                 {"coverage", receivedMember(&reply, "coverage", json::object())},
                 {"days", days}});
}

}  // namespace

void emitContextLearning(const KivControlHelper& helper, const CommandArguments& args) {
    if (auto id = args.option("--id"); id && !id->empty()) {
        // Unlike a bad feed cursor, a bad --id stops the command: falling back to the newest
        // events would answer a different question.
        if (!validLearningEventID(*id)) {
            throw HelperError("--id must be a learning event id (evt_ plus 16 hex characters)");
        }
        return helper.emit(true, "Learning event", learningRoute(helper, "/api/context/learning/" + *id));
    }
    if (args.flag("--to-review")) return emitLearningQueue(helper, args);
    emitLearningFeed(helper, args);
}

void emitContextLearningStatus(const KivControlHelper& helper, const CommandArguments&) {
    helper.emit(true, "Learning status", learningRoute(helper, "/api/context/learning/status"));
}

void emitContextLearningDecide(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string id = trimWhitespaceAndNewlines(args.option("--id").value_or(""));
    if (!validEntityID(id)) throw HelperError("--id must be a lesson id of at most 200 characters");
    requireRouteSegmentValue("--id", id);
    const std::string decision = args.option("--decision").value_or("");
    // A missing --decision has become an empty string by now and is refused here, so there is no
    // default decision.
    if (decision != "dismissed" && decision != "reopened") {
        throw HelperError("--decision must be dismissed or reopened");
    }
    // A long note is cut rather than refused, and a missing one is sent as an empty string.
    const std::string note =
        unicode_text::graphemePrefix(args.textOption("--note").value_or(""), kLearningNoteCharacters);
    const json reply =
        contextMutateResponse(helper, "/api/context/learning/" + queryEscape(id) + "/review", "POST",
                              setupJSON({{"decision", decision}, {"note", note}}), 20, decideNeeds, {200});
    helper.emit(true, decision == "dismissed" ? "Proposal dismissed" : "Proposal restored", reply);
}
