/*
 * Makes token-bearing calls to the local server and turns each failure into a HelperError with a
 * short sentence. A call for a JSON body passes down through the plain request to the token step,
 * so each one costs two requests: a health probe without the token, then the real one with it.
 */
#include "server_answers/authorized_server_call.h"

#include <unistd.h>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "platform/listeners.h"
#include "pairing/pairing_token.h"
#include "pairing/server_text_redaction.h"

namespace {

// Limits the probe alone; the caller's timeout applies to the second request.
constexpr int kAuthorizedCallHealthTimeout = 5;

}  // namespace

std::string speakerReviewToken(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.timeout = kAuthorizedCallHealthTimeout;
    const auto health = localServerRequest(helper, "/api/health", options);
    if (!health || health->status != 200) throw HelperError("Server stopped");
    // Another account's program may hold the port while the server is down; it gets no token.
    if (!listenersBelongTo(loopbackAPIPort(helper.environment()), geteuid())) {
        throw HelperError("Server stopped");
    }
    try {
        // Any standard exception is replaced by one sentence, so the reason for the failed read
        // does not reach the caller.
        return readToken(helper);
    } catch (const std::exception&) {
        throw HelperError("Unauthorized");
    }
}

HTTPResponse authorizedMeetingRequest(const KivControlHelper& helper, const std::string& path, const std::string& method,
                                      const std::optional<std::string>& body, int timeout) {
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.method = method;
    options.body = body;
    options.timeout = timeout;
    auto answer = localServerRequest(helper, path, options);
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    return std::move(*answer);
}

std::string serverRefusalSentence(const KivControlHelper& helper, const HTTPResponse& answer) {
    // Null when the body is missing or is not an object, which leads to the status sentence.
    const nlohmann::json* object = answer.body && answer.body->is_object() ? &*answer.body : nullptr;
    auto said = stringMember(object, "message");
    if (!said) said = stringMember(object, "error");
    if (!said) return requestFailedSentence(answer.status);
    return ServerTextRedaction(helper).sentence(*said);
}

nlohmann::json speakerReviewBody(const KivControlHelper& helper, const std::string& path, const std::string& method,
                                 const std::optional<std::string>& body, int timeout) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, path, method, body, timeout);
    const nlohmann::json* object = answer.body && answer.body->is_object() ? &*answer.body : nullptr;
    // Exactly 200 counts as success; a 201 or 204 is thrown as a refusal.
    if (answer.status == 200) {
        if (object == nullptr) throw HelperError("Server stopped");
        return *object;
    }
    throw HelperError(serverRefusalSentence(helper, answer));
}
