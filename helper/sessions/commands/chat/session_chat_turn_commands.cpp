#include "sessions/commands/chat/session_chat_turn_commands.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_rules.h"
#include "sessions/rows/session_ids.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

// How long a poll of a turn or of the latest reply waits for the server: a poll that gets no
// answer within it says the turn is still pending.
constexpr double kTurnTimeout = 15;

std::string loweredOption(const std::string& name, const CommandArguments& args) {
    return unicode_text::lowercased(trimWhitespaceAndNewlines(args.option(name).value_or("")));
}

}  // namespace

SessionChatReply sessionChatTurnReply(const std::optional<HTTPResponse>& answer) {
    if (answer && (answer->status == 401 || answer->status == 403)) throw HelperError("Unauthorized");
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    const std::optional<int> status = answer ? std::optional<int>(answer->status) : std::nullopt;
    const std::string state = classifyTurnPoll(status, stringMember(body, "outcome"));
    const bool pending = state == "pending";
    return {pending ? "Still working" : "Turn " + state,
            {{"state", state},
             {"reason", sessionChatAnswerText(body, "reason")},
             {"reasonCopy", pending ? "" : sessionChatAnswerText(body, "reasonCopy")},
             {"http", status.value_or(0)}}};
}

SessionChatReply sessionChatLatestReply(const std::optional<HTTPResponse>& answer) {
    requireAuthorizedAnswer(answer);
    const std::string reply = sessionChatAnswerText(sessionChatAnswerObject(answer), "latest_reply");
    if (reply.empty()) return {"No reply on record yet", {{"state", "empty"}, {"reply", ""}}};
    return {"Reply ready", {{"state", "reply"}, {"reply", reply}}};
}

void emitSessionChatTurn(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string bindingId = sessionChatHandle("--binding-id", args, kSessionChatBindingIdPattern);
    const std::string clientTurnId = sessionChatHandle("--client-turn-id", args, kSessionChatClientTurnIdPattern);
    const std::string path = "/api/agent-sessions/bindings/" + bindingId + "/turns/" + clientTurnId;
    writeSessionChatReply(helper, sessionChatTurnReply(sessionChatRequest(helper, path, "GET", std::nullopt, helper.windowSeconds(kTurnTimeout))));
}

void emitSessionChatReply(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string provider = loweredOption("--provider", args);
    const std::string sessionId = loweredOption("--session-id", args);
    // One sentence for every refusal: the ids come from the application's own rows.
    if (provider.empty() || sessionId.empty() || sessionChatValidationError(provider, sessionId)) {
        throw HelperError("--provider and --session-id are required");
    }
    const std::string path = "/api/agent-sessions/" + provider + "/" + sessionId;
    writeSessionChatReply(helper,
                         sessionChatLatestReply(sessionChatRequest(helper, path, "GET", std::nullopt, helper.windowSeconds(kTurnTimeout))));
}
