/*
 * Sends one request under the speaker review token and turns the answer into a JSON object or a
 * HelperError. A missing answer and a refused token are settled first, so the body is read only
 * for other statuses.
 */
#include "meetings/speaker_review_body.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "sessions/commands/session_list_commands.h"

HTTPResponse authorizedMeetingRequest(const KivControlHelper& helper, const std::string& path, const std::string& method,
                                      const std::optional<std::string>& body, int timeout) {
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.method = method;
    options.body = body;
    options.timeout = timeout;
    auto answer = helper.request(path, options);
    if (!answer) throw HelperError("Server stopped");
    // Decided on the status alone, so a message the server sent along is not shown.
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    return std::move(*answer);
}

nlohmann::json speakerReviewBody(const KivControlHelper& helper, const std::string& path, const std::string& method,
                                 const std::optional<std::string>& body, int timeout) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, path, method, body, timeout);
    const nlohmann::json* object = answer.body && answer.body->is_object() ? &*answer.body : nullptr;
    // Only 200 counts as success; even a 201 or 204 ends in one of the errors below, with the
    // server's `message` preferred over its `error`.
    if (answer.status == 200) {
        if (object == nullptr) throw HelperError("Server stopped");
        return *object;
    }
    if (auto message = stringMember(object, "message")) throw HelperError(*message);
    if (auto error = stringMember(object, "error")) throw HelperError(*error);
    throw HelperError(requestFailedSentence(answer.status));
}
