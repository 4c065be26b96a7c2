#include "sessions/commands/chat/session_chat_send_command.h"

#include <charconv>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_prompt.h"
#include "sessions/commands/chat/session_chat_rules.h"
#include "sessions/rows/session_ids.h"

namespace {

constexpr int kSendTimeout = 30;

bool isSettledOutcome(const std::optional<std::string>& outcome) {
    return outcome == "completed" || outcome == "refused" || outcome == "ambiguous";
}

}  // namespace

std::optional<std::int64_t> sessionChatEpoch(const std::string& text) {
    std::string_view digits = text;
    // from_chars takes a "-" but no "+"; "+-1" is no number.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

nlohmann::json sessionChatTurnBody(const CommandArguments& args, const std::string& prompt, std::int64_t epoch,
                                   const std::string& targetKey, const std::string& clientTurnId) {
    nlohmann::json body{{"prompt", prompt}, {"epoch", epoch}, {"targetKey", targetKey}, {"clientTurnId", clientTurnId}};
    // Passed on as given, untrimmed: they are the server's own words from the binding.
    const std::optional<std::string> boundTo = args.option("--bound-to");
    if (boundTo && !boundTo->empty()) body["boundTo"] = *boundTo;
    const std::optional<std::string> revision = args.option("--acknowledged-revision");
    if (revision && !revision->empty()) body["acknowledgedRevision"] = *revision;
    return body;
}

SessionChatReply sessionChatSendReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId) {
    requireAuthorizedAnswer(answer);
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    // A 404 naming a reason is the server refusing this turn (an expired binding); a bare one is a
    // server without the turns route.
    if (answer->status == 404 && anyMember(body, "reason") == nullptr) {
        return {"Continue agent threads is off", {{"state", "disabled"}}};
    }
    if (body == nullptr) throw HelperError("Server stopped");
    if (answer->status == 202) {
        return {"Sent", {{"state", "queued"}, {"clientTurnId", stringMember(body, "clientTurnId").value_or(clientTurnId)}}};
    }
    const std::optional<std::string> outcome = stringMember(body, "outcome");
    if (answer->status == 200 && isSettledOutcome(outcome)) {
        return {"Already recorded",
                {{"state", *outcome},
                 {"reason", sessionChatAnswerText(body, "reason")},
                 {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")},
                 {"via", sessionChatAnswerText(body, "via")}}};
    }
    return {"Turn refused",
            {{"state", "refused"},
             {"reason", sessionChatAnswerText(body, "reason")},
             {"reasonCopy", sessionChatAnswerText(body, "reasonCopy")},
             {"changed", boolMember(body, "changed").value_or(false)},
             {"revision", sessionChatAnswerText(body, "revision")},
             {"retryable", boolMember(body, "retryable").value_or(false)}}};
}

void emitSessionChatSend(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    const std::string bindingId = sessionChatHandle("--binding-id", args, kSessionChatBindingIdPattern);
    const std::string clientTurnId = sessionChatHandle("--client-turn-id", args, kSessionChatClientTurnIdPattern);
    const std::optional<std::int64_t> epoch = sessionChatEpoch(args.option("--epoch").value_or(""));
    if (!epoch) throw HelperError("--epoch is required");
    const std::string prompt = readSessionChatPrompt();
    const std::string body =
        sessionChatTurnBody(args, prompt, *epoch, sessionChatTargetKey(ids.provider, ids.threadId), clientTurnId)
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    writeSessionChatReply(helper, sessionChatSendReply(sessionChatRequest(helper, "/api/agent-sessions/bindings/" +
                                                                                     bindingId + "/turns",
                                                                         "POST", body, kSendTimeout),
                                                      clientTurnId));
}
