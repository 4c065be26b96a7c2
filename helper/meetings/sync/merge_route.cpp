/*
 * Calls a merge route and sorts the answer into one of three replies. mergeRoute brings back the
 * status and the body, and mergeSuccessBody tests first for an absent route, then for a refusal,
 * writing the reply itself in both cases. Only a success gives a body back to the caller.
 * emitMergeRead chains the two for a GET and adds the final reply. Text from the server goes
 * through ServerTextRedaction before it is placed in a reply.
 */
#include "meetings/sync/merge_route.h"

#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"

using nlohmann::json;

std::string meetingMergeUpdateMessage() { return std::string("Update the Kiv server to ") + meetingMergeNeeds; }

MergeAnswer mergeRoute(const KivControlHelper& helper, const std::string& path, const std::string& method,
                       const std::optional<json>& payload, int timeout) {
    std::optional<std::string> body;
    if (payload) body = json_text::compact(*payload);
    HTTPResponse answer = authorizedMeetingRequest(helper, path, method, body, timeout);
    std::optional<json> object;
    // A body that is not an object, such as a list, is dropped here. With status 200 it therefore
    // ends as a refusal in mergeSuccessBody, and with 404 as an absent route.
    if (answer.body && answer.body->is_object()) object = std::move(*answer.body);
    return {answer.status, std::move(object)};
}

bool isRouteAbsent(const MergeAnswer& answer) {
    if (answer.status != 404) return false;
    if (!answer.body || !answer.body->contains("error")) return true;
    // The server's own answer for a path it has no route for; a route that refuses says what it
    // does not know ("suggestion_not_found").
    return mergeRouteRefusal(answer.body, answer.status).code == "not_found";
}

MergeRefusal mergeRouteRefusal(const std::optional<json>& body, int status) {
    const json* object = body ? &*body : nullptr;
    const json* error = anyMember(object, "error");
    // Code and message are looked up separately, each with its own fallback. {"error": "busy",
    // "message": "Try later"} gives "busy" and "Try later"; {"error": {"code": "busy"}} with
    // status 409 gives "busy" and "Request failed (409).".
    std::string code = "request_failed";
    if (auto errorCode = stringMember(objectMember(object, "error"), "code")) {
        code = *errorCode;
    } else if (error != nullptr && error->is_string()) {
        code = error->get<std::string>();
    }
    std::string message = "Request failed (" + std::to_string(status) + ").";
    if (auto errorMessage = stringMember(objectMember(object, "error"), "message")) {
        message = *errorMessage;
    } else if (auto ownMessage = stringMember(object, "message")) {
        message = *ownMessage;
    }
    return {std::move(code), std::move(message)};
}

void emitMergeRouteAbsent(const KivControlHelper& helper, const std::string& what) {
    helper.emit(true, meetingMergeUpdateMessage(),
                {{"routeState", "route_absent"}, {"needs", meetingMergeNeeds}, {"what", what}});
}

std::pair<std::string, json> mergeRefusedReply(const KivControlHelper& helper, const MergeAnswer& answer,
                                               MergeRefusalForm form, const std::string& id) {
    const MergeRefusal refusal = mergeRouteRefusal(answer.body, answer.status);
    const ServerTextRedaction gate(helper);
    // The code is redacted like the message, since it too is free text from the server.
    json details{{"routeState", "refused"}, {"refusal", gate.sentence(refusal.code)}};
    if (form != MergeRefusalForm::short_) details["status"] = answer.status;
    if (form == MergeRefusalForm::withId) details["id"] = id;
    return {gate.sentence(refusal.message), std::move(details)};
}

void emitMergeRefused(const KivControlHelper& helper, const MergeAnswer& answer, MergeRefusalForm form,
                      const std::string& id) {
    const auto [message, details] = mergeRefusedReply(helper, answer, form, id);
    helper.emit(true, message, details);
}

std::optional<json> mergeSuccessBody(const KivControlHelper& helper, const MergeAnswer& answer,
                                     const std::string& absentWhat, MergeRefusalForm form, int successStatus,
                                     const std::string& id) {
    // Must come before the status test, which would also catch a 404 and report an outdated server
    // as a refusal.
    if (isRouteAbsent(answer)) {
        emitMergeRouteAbsent(helper, absentWhat);
        return std::nullopt;
    }
    if (answer.status != successStatus || !answer.body) {
        emitMergeRefused(helper, answer, form, id);
        return std::nullopt;
    }
    // The redaction edits the JSON in place, so it works on a copy and the caller's answer stays
    // as received.
    json shown = *answer.body;
    ServerTextRedaction(helper).apply(shown);
    return shown;
}

void emitMergeRead(const KivControlHelper& helper, const std::string& path, const std::string& message,
                   const std::string& absentWhat, int timeout, const std::function<json(json)>& decorate) {
    const MergeAnswer answer = mergeRoute(helper, path, "GET", std::nullopt, timeout);
    const std::optional<json> body = mergeSuccessBody(helper, answer, absentWhat, MergeRefusalForm::full);
    if (!body) return;
    // An empty `decorate` passes the body on unchanged. A given one receives the body already
    // redacted.
    json details = decorate ? decorate(*body) : *body;
    // The helper's own state, never one the server's body carried.
    details["routeState"] = "ready";
    helper.emit(true, message, details);
}
