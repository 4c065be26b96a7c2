/*
 * Carries the request and answer handling the chat commands share. sessionChatRequest obtains the
 * token and makes the call; the command then interprets the answer with the small readers here and
 * hands its reply to writeSessionChatReply.
 */
#include "sessions/commands/chat/session_chat_exchange.h"

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "server_answers/authorized_server_call.h"

std::optional<HTTPResponse> sessionChatRequest(const KivControlHelper& helper, const std::string& path,
                                               const std::string& method, const std::optional<std::string>& body,
                                               double timeoutSeconds) {
    HTTPRequestOptions options;
    // Fetched before anything is sent, so a failure to get the token throws and the request is not
    // made.
    options.token = speakerReviewToken(helper);
    options.method = method;
    options.body = body;
    options.timeout = timeoutSeconds;
    return localServerRequest(helper, path, options);
}

const nlohmann::json* sessionChatAnswerObject(const std::optional<HTTPResponse>& answer) {
    // The pointer refers into the caller's answer and is valid only while that answer lives
    // unchanged.
    return answer && answer->body && answer->body->is_object() ? &*answer->body : nullptr;
}

void requireAuthorizedAnswer(const std::optional<HTTPResponse>& answer) {
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
}

std::string sessionChatAnswerText(const nlohmann::json* body, const char* key) {
    return stringMember(body, key).value_or("");
}

void writeSessionChatReply(const KivControlHelper& helper, const SessionChatReply& reply) {
    helper.emit(true, reply.message, reply.details);
}
