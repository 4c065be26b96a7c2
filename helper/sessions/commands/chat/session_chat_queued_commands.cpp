/*
 * Lists the turns waiting in a thread's queue and withdraws a single one. Both commands build on
 * queuePath, the cancel adding the turn id to it, and share one timeout. The listing filters the
 * server's turns into rows, while the cancel passes on the state that classifySessionChatCancel
 * gives it.
 */
#include "sessions/commands/chat/session_chat_queued_commands.h"

#include <algorithm>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_rules.h"

namespace {

constexpr int kQueuedTimeout = 15;

std::string queuePath(const SessionChatIds& ids) {
    return "/api/agent-sessions/" + ids.provider + "/" + ids.threadId + "/queued-turns";
}

// The rows of the server's `turns`, in its order; a list holding anything but objects is no list.
nlohmann::json queuedTurnRows(const nlohmann::json* body) {
    // Starts as an array so that every early return yields [] and not null.
    nlohmann::json rows = nlohmann::json::array();
    const nlohmann::json* turns = anyMember(body, "turns");
    if (turns == nullptr || !turns->is_array()) return rows;
    if (!std::all_of(turns->begin(), turns->end(), [](const nlohmann::json& turn) { return turn.is_object(); })) {
        return rows;
    }
    for (const nlohmann::json& turn : *turns) {
        // A turn for which queuedTurnRow gives nothing is left out without failing the list: three
        // turns with one such turn give two rows.
        if (auto row = queuedTurnRow(&turn)) rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace

SessionChatReply sessionChatQueuedReply(const std::optional<HTTPResponse>& answer) {
    requireAuthorizedAnswer(answer);
    if (answer->status == 404) {
        return {"Queue not available", {{"state", "route_absent"}, {"turns", nlohmann::json::array()}}};
    }
    if (answer->status != 200) throw HelperError("Server stopped");
    // A 200 whose body has no usable list is reported as "0 queued", not as an error.
    nlohmann::json rows = queuedTurnRows(sessionChatAnswerObject(answer));
    // Built before the rows are moved into the reply below. The number counts the rows kept, which
    // can be fewer than the turns sent.
    const std::string message = std::to_string(rows.size()) + " queued";
    return {message, {{"state", "listed"}, {"turns", std::move(rows)}}};
}

SessionChatReply sessionChatQueueCancelReply(const std::optional<HTTPResponse>& answer, const std::string& clientTurnId) {
    requireAuthorizedAnswer(answer);
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    const std::string state = classifySessionChatCancel(answer->status, stringMember(body, "error"));
    // Only "unavailable" is an error; any other state goes into the reply as it is, and the
    // message merely tells "cancelled" from the rest.
    if (state == "unavailable") throw HelperError("Server stopped");
    return {state == "cancelled" ? "Cancelled" : "Not cancelled",
            {{"state", state},
             {"clientTurnId", stringMember(body, "clientTurnId").value_or(clientTurnId)},
             {"status", sessionChatAnswerText(body, "status")}}};
}

void emitSessionChatQueued(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    writeSessionChatReply(helper,
                         sessionChatQueuedReply(sessionChatRequest(helper, queuePath(ids), "GET", std::nullopt, kQueuedTimeout)));
}

void emitSessionChatQueueCancel(const KivControlHelper& helper, const CommandArguments& args) {
    const SessionChatIds ids = sessionChatIds(args);
    const std::string clientTurnId = sessionChatHandle("--client-turn-id", args, kSessionChatClientTurnIdPattern);
    // The turn id is appended unescaped. Its pattern admits only letters, digits, "_" and "-", so
    // it cannot add a path segment or a query; a looser pattern would need escaping here.
    writeSessionChatReply(helper, sessionChatQueueCancelReply(sessionChatRequest(helper, queuePath(ids) + "/" + clientTurnId,
                                                                                "DELETE", std::nullopt, kQueuedTimeout),
                                                             clientTurnId));
}
