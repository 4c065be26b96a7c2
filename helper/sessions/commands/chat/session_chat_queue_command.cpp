/*
 * Parks a message in a thread's queue and reports what became of it. emitSessionChatQueue
 * validates ids and turn id, reads the prompt and posts all three; sessionChatQueueReply lets
 * classifySessionChatQueue name the outcome and builds the matching reply. An outcome without a
 * reply of its own becomes an error.
 */
#include "sessions/commands/chat/session_chat_queue_command.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_prompt.h"
#include "sessions/commands/chat/session_chat_rules.h"

namespace {

constexpr int kQueueTimeout = 30;

// The server's word for a refusal: its error, else its reason, else "refused".
std::string queueRefusalReason(const nlohmann::json* body) {
    if (auto error = stringMember(body, "error")) return *error;
    return stringMember(body, "reason").value_or("refused");
}

}  // namespace

SessionChatReply sessionChatQueueReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId) {
    requireAuthorizedAnswer(answer);
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    // The status alone does not settle the outcome: the classifier also gets the body's "error"
    // and "hint", either of which may be absent.
    const std::string state =
        classifySessionChatQueue(answer->status, stringMember(body, "error"), stringMember(body, "hint"));
    if (state == "parked") {
        // The server's turn id is preferred, and the one that was sent fills in when the answer
        // names none, so the caller has an id to cancel by.
        return {"Queued",
                {{"state", "parked"},
                 {"clientTurnId", stringMember(body, "clientTurnId").value_or(clientTurnId)},
                 {"position", integerValuedMember(body, "position").value_or(0)},
                 {"waitingOn", sessionChatAnswerText(body, "waitingOn")}}};
    }
    if (state == "thread_free") return {"Thread is free", {{"state", "thread_free"}}};
    if (state == "route_absent") return {"Queue not available", {{"state", "route_absent"}}};
    if (state == "refused") {
        // "queueable" is false unless the server says otherwise, so silence is not taken as an
        // invitation to queue again.
        return {"Queue refused",
                {{"state", "refused"},
                 {"reason", queueRefusalReason(body)},
                 {"queueable", boolMember(body, "queueable").value_or(false)}}};
    }
    // Reached for every state not handled above, so a new classifier state needs its own branch or
    // it will be reported as a stopped server.
    throw HelperError("Server stopped");
}

void emitSessionChatQueue(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    // Both identifiers are checked before standard input is read, so a bad option fails at once.
    const std::string clientTurnId = sessionChatHandle("--client-turn-id", args, kSessionChatClientTurnIdPattern);
    const std::string prompt = readSessionChatPrompt();
    // The replace handler turns ill-formed UTF-8 into U+FFFD where the default would throw.
    const std::string body =
        nlohmann::json{{"prompt", prompt}, {"clientTurnId", clientTurnId}, {"kivSessionId", kSessionChatKivSessionId}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string path = "/api/agent-sessions/" + ids.provider + "/" + ids.threadId + "/queued-turns";
    writeSessionChatReply(helper,
                         sessionChatQueueReply(sessionChatRequest(helper, path, "POST", body, kQueueTimeout), clientTurnId));
}
