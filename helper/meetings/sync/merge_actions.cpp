/*
 * Turns the merge-action commands into calls on the server's action routes and replies with flat
 * rows. The two reads hand emitMergeRead a function that reshapes the body, and it does the call
 * and the reply. The retry and both undos call mergeRoute themselves and pass the answer through
 * mergeSuccessBody, which has already replied when it returns nothing, so they just stop. An undo
 * takes two runs of the same command: the first asks for a preview, the second must bring a
 * preview hash.
 */
#include "meetings/sync/merge_actions.h"

#include <algorithm>

#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/library/meeting_library_commands.h"
#include "json/meeting_score.h"
#include "meetings/sync/merge_route.h"

namespace {

using nlohmann::json;

// The string `key` of each output that has one, in order.
json actionOutputMembers(const json& action, std::string_view key) {
    // Still an empty array when `outputs` is absent or not a list, so the row's member is an array
    // either way. An output without a string `key` is skipped, so positions in two such arrays
    // need not match: [{path: p1}, {path: p2, recordId: r2}] gives two paths but one record id.
    json values = json::array();
    const json* outputs = anyMember(&action, "outputs");
    if (outputs == nullptr || !outputs->is_array()) return values;
    for (const json& output : *outputs) {
        if (auto value = stringMember(&output, key)) values.push_back(*value);
    }
    return values;
}

// Capitals fail, so an id or a hash written in upper case is turned away.
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string checkedActionID(const CommandArguments& args) {
    // A missing id and a malformed one end in the same error, thrown before anything is sent to
    // the server.
    const auto id = args.option("--id");
    if (!id || !validMergeActionID(*id)) throw HelperError("--id must be an action id (a_ plus 16 hex)");
    return *id;
}

void emitRevertAnswer(const KivControlHelper& helper, const MergeAnswer& answer, bool dryRun, const std::string& id) {
    const std::optional<json> body =
        mergeSuccessBody(helper, answer, "undo a merge", MergeRefusalForm::withId, 200, id);
    if (!body) return;
    // The server's body is the base and the helper's members are set over it, so a `routeState` or
    // `id` in the body cannot replace the helper's own.
    json details = *body;
    details["routeState"] = dryRun ? "preview" : "ready";
    // The undo of all merges passes an empty id, and its success reply then gets no `id` from
    // here.
    if (!id.empty()) details["id"] = id;
    helper.emit(true, dryRun ? "Undo preview" : "Undone", details);
}

void emitRevert(const KivControlHelper& helper, const std::string& path, const json& payload, int timeout,
                const std::string& id) {
    const MergeAnswer answer = mergeRoute(helper, path, "POST", std::optional<json>(std::in_place, payload), timeout);
    // The presence of `dryRun` is enough to tell the two steps apart, because revertPayload puts
    // it in only with the value true and otherwise sends `previewHash` alone.
    emitRevertAnswer(helper, answer, payload.contains("dryRun"), id);
}

}  // namespace

std::optional<json> mergeActionProjection(const json& action) {
    const auto id = stringMember(&action, "id");
    // Without an id the row could not be named in a later command, so there is no row at all; the
    // list drops such an action.
    if (!id || id->empty()) return std::nullopt;
    const json* inputs = objectMember(&action, "inputs");
    // A member that is missing or of another type falls back to a default, so a reader finds the
    // same keys in each row. The action's `state` is renamed `actionState` here.
    json row{{"id", *id},
             {"kind", stringMember(&action, "kind").value_or("merge")},
             {"tier", stringMember(&action, "tier").value_or("auto")},
             {"actionState", stringMember(&action, "state").value_or("applied")},
             {"mode", stringMember(&action, "mode").value_or("imports")},
             {"sessionIds", stringArrayMember(inputs, "sessionIds")},
             {"firefliesIds", stringArrayMember(inputs, "firefliesIds")},
             {"outputs", actionOutputMembers(action, "path")},
             {"recordIds", actionOutputMembers(action, "recordId")},
             {"error", stringMember(&action, "error").value_or("")},
             {"at", stringMember(&action, "at").value_or("")},
             {"attempts", meetingCount(anyMember(&action, "attempts"))},
             {"pieceIndex", meetingCount(anyMember(&action, "pieceIndex"))},
             {"legacyParentPath", stringMember(&action, "legacyParentPath").value_or("")}};
    const auto direction = stringMember(&action, "direction");
    if (direction && !direction->empty()) row["direction"] = *direction;
    const json* diagnostics = objectMember(&action, "diagnostics");
    if (diagnostics != nullptr && !diagnostics->empty()) row["diagnostics"] = *diagnostics;
    return row;
}

bool validMergeActionID(const std::string& id) {
    // The length comes first: it makes begin() + 2 a valid position and fixes the digits at 18 - 2
    // = 16. "a_0123456789abcdef" passes, "a_0123" stops at the length.
    return id.size() == 18 && id.starts_with("a_") && std::all_of(id.begin() + 2, id.end(), isLowerHex);
}

bool validPreviewHash(const std::string& hash) {
    // all_of is true for an empty range, so it is the length test that rejects an empty hash.
    return hash.size() == 64 && std::all_of(hash.begin(), hash.end(), isLowerHex);
}

std::string retryQueuedMessage(const std::string& direction) {
    return direction == "revert" ? "Undo queued again" : "Merge queued again";
}

json revertPayload(const CommandArguments& args) {
    // The dry run wins when both options are given, and the hash is then not even looked at.
    if (args.flag("--dry-run")) return {{"dryRun", true}};
    const auto hash = args.option("--preview-hash");
    // A hash of the wrong form is treated like a missing one and falls through to the error.
    if (hash && validPreviewHash(*hash)) return {{"previewHash", *hash}};
    throw HelperError("--dry-run, or --preview-hash from the preview, is required");
}

void emitMeetingActions(const KivControlHelper& helper, const CommandArguments& args) {
    const int limit = meetingListLimit(args, 50, 50, 200);
    emitMergeRead(helper, "/api/meeting-actions?limit=" + std::to_string(limit), "Actions ready", "list merges", 20,
                  [](const json& body) {
                      json rows = json::array();
                      std::size_t count = 0;
                      if (const json* actions = objectListMember(&body, "actions")) {
                          // Counts what the server sent, not the rows kept: three actions of which
                          // one has no id give `count` 3 and two rows.
                          count = actions->size();
                          for (const json& action : *actions) {
                              if (auto row = mergeActionProjection(action)) rows.push_back(std::move(*row));
                          }
                      }
                      return json{{"actions", std::move(rows)}, {"count", count}};
                  });
}

void emitMeetingAction(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string id = checkedActionID(args);
    emitMergeRead(helper, "/api/meeting-actions/" + queryEscape(id), "Action ready", "show one merge", 20,
                  [id](const json& body) {
                      const json* action = objectMember(&body, "action");
                      json details{{"id", id}};
                      // The action may sit under `action` or be the body itself. When neither
                      // yields an id, the reply holds the requested `id` and no `action`.
                      if (auto row = mergeActionProjection(action != nullptr ? *action : body)) details["action"] = *row;
                      return details;
                  });
}

void emitMeetingActionRetry(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string id = checkedActionID(args);
    const MergeAnswer answer =
        mergeRoute(helper, "/api/meeting-actions/" + queryEscape(id) + "/retry", "POST", json::object(), 60);
    const std::optional<json> answered =
        mergeSuccessBody(helper, answer, "try a merge again", MergeRefusalForm::withId, 200, id);
    if (!answered) return;
    const json& body = *answered;
    const std::string direction = stringMember(&body, "direction").value_or("");
    json details{{"routeState", "ready"}, {"id", id}, {"direction", direction}};
    // This is the `state` beside `action` in the body. It is left out when absent or empty,
    // whereas `direction` is sent even when empty.
    const auto state = stringMember(&body, "state");
    if (state && !state->empty()) details["actionState"] = *state;
    if (const json* action = objectMember(&body, "action")) {
        if (auto row = mergeActionProjection(*action)) details["action"] = *row;
    }
    helper.emit(true, retryQueuedMessage(direction), details);
}

void emitMeetingActionRevert(const KivControlHelper& helper, const CommandArguments& args) {
    // The id is checked first, so a bad id is what the user hears about.
    const std::string id = checkedActionID(args);
    emitRevert(helper, "/api/meeting-actions/" + queryEscape(id) + "/revert", revertPayload(args), 90, id);
}

void emitMeetingActionsRevertAll(const KivControlHelper& helper, const CommandArguments& args) {
    emitRevert(helper, "/api/meeting-actions/revert-all", revertPayload(args), 180, "");
}
