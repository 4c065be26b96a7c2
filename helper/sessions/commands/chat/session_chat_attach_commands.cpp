/*
 * Sends one request about a thread and translates the answer into a reply. Each emit function
 * checks the ids, builds the path, makes the request and passes the answer to its reply function,
 * which needs no server. In both reply functions the authorization check comes first, then 404,
 * then the body.
 */
#include "sessions/commands/chat/session_chat_attach_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "sessions/commands/chat/session_chat_identifiers.h"

namespace {

constexpr int kAttachabilityTimeout = 15;
constexpr int kAttachTimeout = 30;

// The ids are joined without escaping, so they must come from sessionChatIds, which validates
// them.
std::string threadPath(const SessionChatIds& ids, const char* route) {
    return "/api/agent-sessions/" + ids.provider + "/" + ids.threadId + "/" + route;
}

}  // namespace

SessionChatReply sessionChatAttachabilityReply(const std::optional<HTTPResponse>& answer) {
    // Must stay first: it throws when there is no answer, and the lines below dereference the
    // answer unchecked.
    requireAuthorizedAnswer(answer);
    if (answer->status == 404) return {"Continue is not available on this server", {{"state", "route_absent"}}};
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    if (answer->status != 200 || body == nullptr) {
        throw HelperError("Attachability check failed (" + std::to_string(answer->status) + ")");
    }
    // A missing "attachable" counts as false, so an incomplete verdict is not reported as
    // permission to attach.
    return {"Attachability ready",
            {{"state", "verdict"},
             {"attachable", boolMember(body, "attachable").value_or(false)},
             {"reason", sessionChatAnswerText(body, "reason")},
             {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")},
             {"ownerCount", integerValuedMember(body, "ownerCount").value_or(0)}}};
}

SessionChatReply sessionChatAttachReply(const std::optional<HTTPResponse>& answer) {
    requireAuthorizedAnswer(answer);
    if (answer->status == 404) return {"Continue agent threads is off", {{"state", "disabled"}}};
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    // Tested after 404, because a 404 means the feature is off whatever its body holds.
    if (body == nullptr) throw HelperError("Server stopped");
    // Both signs are required: a 200 with "attached" true, or a 201 without that member, falls
    // through to the refusal.
    if (answer->status == 201 && boolMember(body, "attached") == true) {
        // Only the expiry lives in the nested binding; the rest is read from the top level.
        return {"Attached",
                {{"state", "attached"},
                 {"bindingId", sessionChatAnswerText(body, "bindingId")},
                 {"epoch", integerValuedMember(body, "epoch").value_or(0)},
                 {"boundTo", sessionChatAnswerText(body, "boundTo")},
                 {"revision", sessionChatAnswerText(body, "revision")},
                 {"expiresAt", numberMember(objectMember(body, "binding"), "expiresAt").value_or(0.0)}}};
    }
    // Any remaining status with an object body ends here as a refusal, with empty texts where the
    // server gave no reason.
    return {"Attach refused",
            {{"state", "refused"},
             {"reason", sessionChatAnswerText(body, "reason")},
             {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")}}};
}

void emitSessionChatAttachability(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    writeSessionChatReply(helper, sessionChatAttachabilityReply(sessionChatRequest(
                                     helper, threadPath(ids, "attachability"), "GET", std::nullopt,
                                     kAttachabilityTimeout)));
}

void emitSessionChatAttach(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    const std::string body = nlohmann::json{{"kivSessionId", kSessionChatKivSessionId}}.dump();
    writeSessionChatReply(helper, sessionChatAttachReply(sessionChatRequest(helper, threadPath(ids, "attach"), "POST",
                                                                           body, kAttachTimeout)));
}
