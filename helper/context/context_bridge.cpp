/*
 * Carries one request of a context command to the server and gives back either a redacted JSON
 * value or a HelperError whose text the user can read. Reads and changes have separate paths, but
 * both send through authorizedMeetingRequest, take the error class from the answer's body and
 * choose a sentence by status. The status tests run from special to general, so their order
 * decides which sentence appears. No state is kept between calls.
 */
#include "context/context_bridge.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"

using nlohmann::json;

namespace {

// The pointer leads into the answer, so the answer must outlive it. It is null when the body is
// missing or is not an object.
const json* contextAnswerObject(const HTTPResponse& answer) {
    return answer.body && answer.body->is_object() ? &*answer.body : nullptr;
}

// The size test comes first because the subtraction is unsigned: a text shorter than the tail
// would wrap around and make compare throw.
bool errorClassEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// An empty text or code counts as absent, so callers use their fallback wording instead of showing
// empty brackets.
std::optional<std::string> bridgeErrorClass(const json* reply) {
    if (auto text = stringMember(reply, "error"); text && !text->empty()) return text;
    if (auto code = stringMember(objectMember(reply, "error"), "code"); code && !code->empty()) return code;
    return std::nullopt;
}

std::string contextUnavailableMessage(const std::optional<std::string>& errorClass, const std::string& notConfigured) {
    if (!errorClass || errorClass->empty() || notConfiguredErrorClasses.contains(*errorClass)) return notConfigured;
    return "Recent learning and Knowledge are temporarily unavailable (" + *errorClass + "). Try again.";
}

std::string learningNotFoundMessage(const std::optional<std::string>& errorClass, const std::string& needs) {
    if (errorClass) {
        if (*errorClass == "entity_not_found") return "No entity by that name in the knowledge graph.";
        if (*errorClass == "learning_event_not_found") return "That learning event is no longer there.";
        if (*errorClass == "index_missing") return "No knowledge index on this Mac yet. Build it from the Sync card.";
        if (*errorClass == "record_not_found") return "That record is no longer there.";
        // This must follow the exact names, since "entity_not_found" and "record_not_found" end
        // the same way and would lose their own sentences.
        if (errorClassEndsWith(*errorClass, "_not_found")) return "Not found (" + *errorClass + ").";
    }
    // A 404 with no class or an unfamiliar one ends here, as from a server that does not have the
    // route.
    return "Update the managed server to " + needs + " or newer to see recent learning and knowledge.";
}

std::string routeMissingMessage(const std::string& needs, const std::string& route) {
    return "Update the managed server to " + needs + " or newer for this (" + route + " is not there).";
}

json contextBrowseResponse(const KivControlHelper& helper, const std::string& route, int timeout,
                           const std::optional<std::string>& needs, const std::string& notConfiguredMessage,
                           const std::optional<std::string>& goneMessage) {
    // "Server stopped" is said only where no answer came (the request's own refusal); a server
    // that answered is running, and the user learns what it answered.
    const HTTPResponse answer = authorizedMeetingRequest(helper, route, "GET", std::nullopt, timeout);
    const json* object = contextAnswerObject(answer);
    if (answer.status == 503) {
        if (!needs) throw HelperError(notConfiguredMessage);
        throw HelperError(contextUnavailableMessage(bridgeErrorClass(object), notConfiguredMessage));
    }
    // When both are given, `needs` wins over `goneMessage`. With neither, a 404 falls through to
    // the general status sentence.
    if (answer.status == 404 && needs) throw HelperError(learningNotFoundMessage(bridgeErrorClass(object), *needs));
    if (answer.status == 404 && goneMessage) throw HelperError(*goneMessage);
    if (answer.status != 200) throw HelperError(httpStatusSentence("The server could not load this", answer));
    json shown;
    if (object) {
        shown = *object;
    } else if (auto rows = answer.bodyArray()) {
        // Wrapping a bare array lets callers rely on an object: [{"id": "a"}] becomes {"items":
        // [{"id": "a"}]}.
        shown = json{{"items", json(*rows)}};
    } else {
        throw HelperError(unreadableAnswerSentence(answer));
    }
    // Works on the copy that is returned, after its final shape is set, so the wrapped rows pass
    // through it as well.
    ServerTextRedaction(helper).apply(shown);
    return shown;
}

json learningRoute(const KivControlHelper& helper, const std::string& route, int timeout, const std::string& needs) {
    return contextBrowseResponse(helper, route, timeout, needs, learningNotConfiguredMessage);
}

json contextMutateResponse(const KivControlHelper& helper, const std::string& route, const std::string& method,
                           const std::optional<std::string>& body, int timeout, const std::string& needs,
                           const std::set<int>& accepted) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, route, method, body, timeout);
    const json* object = contextAnswerObject(answer);
    // This path does not look at the class of a 404; it blames the route whatever the body says.
    // The 404, 503, 409 and 423 tests come before `accepted`, so listing one of those there has no
    // effect.
    if (answer.status == 404) throw HelperError(routeMissingMessage(needs, route));
    if (answer.status == 503) {
        throw HelperError(contextUnavailableMessage(bridgeErrorClass(object), learningNotConfiguredMessage));
    }
    if (answer.status == 409 || answer.status == 423) {
        throw HelperError("The server refused this (" + bridgeErrorClass(object).value_or("refused") + ").");
    }
    // With the default set only 202 succeeds. A route that answers 200 needs it in `accepted`, or
    // the change is reported as not accepted although the server answered.
    if (accepted.contains(answer.status)) {
        json shown = object ? *object : json::object();
        ServerTextRedaction(helper).apply(shown);
        return shown;
    }
    throw HelperError("The server did not accept this (HTTP " + std::to_string(answer.status) + ").");
}
