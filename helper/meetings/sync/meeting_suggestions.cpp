/*
 * Lists the merge suggestions as flat rows and sends the user's answer to one of them. For the
 * list, each suggestion goes through suggestionProjection, which in turn sends its sides through
 * suggestionSide; either gives nothing for an entry without its required ids, and that entry is
 * dropped without an error. For an answer, the id is checked before it becomes part of the route,
 * and the reply is the server's body with two members set here.
 */
#include "meetings/sync/meeting_suggestions.h"

#include <algorithm>
#include <ctime>

#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "json/meeting_score.h"
#include "meetings/sync/merge_route.h"

namespace {

using nlohmann::json;

// 0 or less gives no text, 1 gives "1 minute" and 45 gives "45 minutes".
std::string suggestionDuration(std::int64_t minutes) {
    if (minutes < 1) return "";
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::string suggestionStatesSentence() {
    std::string sentence = "--state must be one of ";
    for (std::size_t index = 0; index < suggestionStates.size(); ++index) {
        if (index > 0) sentence += ", ";
        sentence += suggestionStates[index];
    }
    return sentence;
}

}  // namespace

std::pair<std::string, std::string> suggestionSideStamp(std::int64_t startMs) {
    if (startMs <= 0) return {"", ""};
    // Whole seconds only: a start of 1999 ms counts as second 1.
    const std::time_t seconds = static_cast<std::time_t>(startMs / 1000);
    std::tm local{};
    // The time zone is that of the machine the helper runs on, so the same start can show another
    // date elsewhere.
    if (localtime_r(&seconds, &local) == nullptr) return {"", ""};
    char date[32];
    char time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    return {date, time};
}

std::optional<json> suggestionSide(const json& side) {
    const auto kind = stringMember(&side, "kind");
    const auto id = stringMember(&side, "id");
    if (!kind || kind->empty() || !id || id->empty()) return std::nullopt;
    // Made for every side but used only as a fallback. Date and time fall back separately, so a
    // server date can stand beside a time worked out here.
    const auto [date, time] = suggestionSideStamp(meetingCount(anyMember(&side, "startMs")));
    return json{{"kind", *kind},
                {"id", *id},
                {"resolved", boolMember(&side, "resolved").value_or(false)},
                {"title", stringMember(&side, "title").value_or("")},
                {"source", stringMember(&side, "source").value_or("")},
                {"recordId", stringMember(&side, "recordId").value_or("")},
                {"date", stringMember(&side, "date").value_or(date)},
                {"time", stringMember(&side, "time").value_or(time)},
                {"duration", stringMember(&side, "duration")
                                 .value_or(suggestionDuration(meetingCount(anyMember(&side, "durationMinutes"))))}};
}

std::optional<json> suggestionProjection(const json& suggestion) {
    const auto id = stringMember(&suggestion, "id");
    if (!id || id->empty()) return std::nullopt;
    const json* inputs = objectMember(&suggestion, "inputs");
    const json* evidence = objectMember(&suggestion, "evidence");
    const json sessionIds = stringArrayMember(inputs, "sessionIds");
    const json firefliesIds = stringArrayMember(inputs, "firefliesIds");
    const json* spans = anyMember(evidence, "spans");

    json sources = json::array();
    const json* sides = anyMember(&suggestion, "sides");
    // The server's sides are used only as a non-empty array of objects. Otherwise they are made
    // from the input ids: one Fireflies id and two session ids give three sides, Fireflies first,
    // with no title and `resolved` false.
    if (isObjectArray(sides) && !sides->empty()) {
        sources = *sides;
    } else {
        for (const json& fireflies : firefliesIds) sources.push_back({{"kind", "fireflies"}, {"id", fireflies}, {"resolved", false}});
        for (const json& session : sessionIds) sources.push_back({{"kind", "g2"}, {"id", session}, {"resolved", false}});
    }
    json rows = json::array();
    // A side without kind or id is left out, so there can be fewer rows than sources. When all the
    // server's sides drop out, the ids are not tried again.
    for (const json& side : sources) {
        if (auto row = suggestionSide(side)) rows.push_back(std::move(*row));
    }
    // Missing members get defaults, so a row has the same eleven names whatever the server left
    // out; of the spans only their number is passed on.
    return json{{"id", *id},
                {"kind", stringMember(&suggestion, "kind").value_or("merge")},
                {"suggestionState", stringMember(&suggestion, "state").value_or("open")},
                {"sessionIds", sessionIds},
                {"firefliesIds", firefliesIds},
                {"k1", meetingCount(anyMember(evidence, "K1"))},
                {"k2", meetingCount(anyMember(evidence, "K2"))},
                {"spans", isObjectArray(spans) ? spans->size() : 0},
                {"at", stringMember(&suggestion, "at").value_or("")},
                {"decidedAt", stringMember(&suggestion, "decidedAt").value_or("")},
                {"sides", std::move(rows)}};
}

// 18 is the prefix of two plus sixteen digits. The length is tested first, which keeps `begin() +
// 2` inside the string; upper-case digits do not pass.
bool validSuggestionID(const std::string& id) {
    return id.size() == 18 && id.starts_with("s_") &&
           std::all_of(id.begin() + 2, id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string suggestionDecisionMessage(const std::string& verb) {
    if (verb == "accept") return "Merged";
    if (verb == "confirm") return "Answer saved";
    // The answer for every other verb, so a new verb needs its own line above.
    return "Marked as different meetings";
}

void emitMeetingSuggestions(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string state = args.option("--state").value_or("open");
    // Checked against the same list the error sentence is built from, so a new state is added in
    // one place.
    if (std::none_of(suggestionStates.begin(), suggestionStates.end(), [&](const char* known) { return state == known; })) {
        throw HelperError(suggestionStatesSentence());
    }
    const MergeAnswer answer =
        mergeRoute(helper, "/api/meeting-suggestions?state=" + queryEscape(state), "GET", std::nullopt, 20);
    const std::optional<json> body = mergeSuccessBody(helper, answer, "suggest merges", MergeRefusalForm::short_);
    if (!body) return;
    json rows = json::array();
    const json* suggestions = anyMember(&*body, "suggestions");
    // An answer without a usable array is treated as an empty list and reads "No suggestions".
    if (isObjectArray(suggestions)) {
        for (const json& suggestion : *suggestions) {
            if (auto row = suggestionProjection(suggestion)) rows.push_back(std::move(*row));
        }
    }
    // Taken before the rows are moved into the reply. It counts the rows shown: of three
    // suggestions with one lacking its id, it is 2.
    const std::size_t count = rows.size();
    const std::string message = rows.empty() ? "No suggestions" : "Suggestions ready";
    helper.emit(true, message, {{"routeState", "ready"}, {"suggestions", std::move(rows)}, {"count", count}});
}

void emitMeetingSuggestionDecision(const KivControlHelper& helper, const CommandArguments& args,
                                   const std::string& verb) {
    const auto id = args.option("--id");
    if (!id || !validSuggestionID(*id)) throw HelperError("--id must be a suggestion id (s_ plus 16 hex)");
    // The verb becomes the last part of the path as it stands, so the caller must pass a word the
    // route knows.
    const MergeAnswer answer =
        mergeRoute(helper, "/api/meeting-suggestions/" + queryEscape(*id) + "/" + verb, "POST", json::object());
    const std::optional<json> body =
        mergeSuccessBody(helper, answer, "answer a suggestion", MergeRefusalForm::withId, 200, *id);
    if (!body) return;
    json details = *body;
    details["routeState"] = "ready";
    // Written last, so the reply names the suggestion that was asked about, whatever id the body
    // holds.
    details["id"] = *id;
    helper.emit(true, suggestionDecisionMessage(verb), details);
}
