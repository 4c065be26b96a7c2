/*
 * Asks the server to fork a thread with a first prompt and, once the fork is confirmed, adds the
 * new thread's local row. emitSessionChatFork gathers ids, prompt and home folder;
 * sessionChatForkReply decides between a missing route, a fork and a refusal. Only the confirmed
 * fork leads to a search of local transcripts.
 */
#include "sessions/commands/chat/session_chat_fork_command.h"

#include "frame/account_home.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "sessions/commands/chat/local_fork_session.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_prompt.h"

namespace {

// The server copies the whole thread and starts its first turn before it answers.
constexpr int kForkTimeout = 300;

}  // namespace

SessionChatReply sessionChatForkReply(const std::optional<HTTPResponse>& answer, const std::string& provider,
                                      const std::filesystem::path& home) {
    requireAuthorizedAnswer(answer);
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    // A 404 naming a reason refuses this fork; a bare one comes from a server without the route.
    if (answer->status == 404 && anyMember(body, "reason") == nullptr) {
        return {"Fork is not available on this server", {{"state", "route_absent"}}};
    }
    // Comes after the 404 test, since a server without the route may answer with no JSON object at
    // all.
    if (body == nullptr) throw HelperError("Server stopped");
    // The "forked" member decides here, not the status code.
    if (boolMember(body, "forked") == true) {
        const std::string reference = sessionChatAnswerText(body, "forkRef");
        // The local search runs only now that the server has answered, once.
        const std::optional<nlohmann::json> child = localForkSession(provider, reference, home);
        // "forkSession" is null when no single local transcript matches; the fork is still
        // reported as done.
        return {"Forked",
                {{"state", "forked"},
                 {"forkRef", reference},
                 {"forkSession", child.value_or(nullptr)},
                 {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")},
                 {"sourceIntegrity", sessionChatAnswerText(body, "sourceIntegrity")}}};
    }
    // The defaults differ on purpose of the reply: when the server is silent, no orphan is
    // reported and a retry is allowed.
    return {"Fork refused",
            {{"state", "refused"},
             {"reason", sessionChatAnswerText(body, "reason")},
             {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")},
             {"orphanPossible", boolMember(body, "orphanPossible").value_or(false)},
             {"retryable", boolMember(body, "retryable").value_or(true)}}};
}

void emitSessionChatFork(const KivControlHelper& helper, const CommandArguments& args) {
    // The ids are checked before standard input is read, so a wrong option fails without waiting
    // for the prompt.
    const SessionChatIds ids = sessionChatIds(args);
    const std::string prompt = readSessionChatPrompt();
    // With the replace handler, ill-formed UTF-8 becomes U+FFFD; the default handler would throw.
    // The -1 keeps the JSON on one line.
    const std::string body = nlohmann::json{{"prompt", prompt}, {"kivSessionId", kSessionChatKivSessionId}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string path = "/api/agent-sessions/" + ids.provider + "/" + ids.threadId + "/fork";
    writeSessionChatReply(helper, sessionChatForkReply(sessionChatRequest(helper, path, "POST", body, kForkTimeout),
                                                       ids.provider, accountHomeFolder(helper.environment())));
}
