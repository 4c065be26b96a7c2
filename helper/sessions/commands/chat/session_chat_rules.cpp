#include "sessions/commands/chat/session_chat_rules.h"

#include "json/reply_members.h"
#include "text/text_regex.h"
#include "text/unicode_text.h"

namespace {

const TextRegex& canonicalThreadIdPattern() {
    static const TextRegex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return pattern;
}

}  // namespace

std::optional<std::string> sessionChatValidationError(std::string_view provider, std::string_view threadId) {
    if (provider != "claude" && provider != "codex" && provider != "cursor") {
        return "Continue is not available for " + std::string(provider) + " sessions.";
    }
    // The whole text must match: "$" alone would let a trailing line break through.
    if (!canonicalThreadIdPattern().matchesWhole(threadId)) return "That session id is not something KIV can continue.";
    return std::nullopt;
}

std::string sessionChatTargetKey(std::string_view provider, std::string_view threadId) {
    return std::to_string(unicode_text::graphemeCount(provider)) + ":" + std::string(provider) + ":" +
           std::to_string(unicode_text::graphemeCount(threadId)) + ":" + std::string(threadId);
}

std::string classifyTurnPoll(std::optional<int> status, const std::optional<std::string>& outcome) {
    if (status == 200 && outcome && (*outcome == "completed" || *outcome == "refused" || *outcome == "ambiguous")) {
        return *outcome;
    }
    return "pending";
}

std::string classifySessionChatQueue(std::optional<int> status, const std::optional<std::string>& error,
                                     const std::optional<std::string>& hint) {
    if (!status) return "unavailable";
    switch (*status) {
    case 202: return "parked";
    case 409: return error == "thread_free" || hint == "send_now" ? "thread_free" : "refused";
    case 400:
    case 423: return "refused";
    case 404: return "route_absent";
    default: return "unavailable";
    }
}

std::string classifySessionChatCancel(std::optional<int> status, const std::optional<std::string>& error) {
    if (status == 200) return "cancelled";
    if (status == 409) return "already_delivering";
    if (status == 404) return error == "unknown_turn" ? "unknown_turn" : "route_absent";
    return "unavailable";
}

const std::set<std::string>& sessionChatQueueableReasons() {
    static const std::set<std::string> reasons{"native_thread_working", "native_target_busy"};
    return reasons;
}

std::optional<nlohmann::json> queuedTurnRow(const nlohmann::json* serverTurn) {
    const std::optional<std::string> clientTurnId = stringMember(serverTurn, "clientTurnId");
    if (!clientTurnId || clientTurnId->empty()) return std::nullopt;
    return nlohmann::json{
        {"clientTurnId", *clientTurnId},
        {"status", stringMember(serverTurn, "status").value_or("waiting")},
        {"position", integerValuedMember(serverTurn, "position").value_or(-1)},
        {"queuedAt", numberMember(serverTurn, "queuedAt").value_or(0.0)},
        {"attempts", integerValuedMember(serverTurn, "attempts").value_or(0)},
        {"preview", stringMember(serverTurn, "preview").value_or("")},
        {"reason", stringMember(serverTurn, "reason").value_or("")},
        {"settledAt", numberMember(serverTurn, "settledAt").value_or(0.0)},
    };
}
