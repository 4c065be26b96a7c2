// Retry and continue anyway: the stored pending turn sent again unchanged (same client turn id,
// same sentAt), so the server can match it to the first attempt and the poll's ceiling still
// counts from the first send.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"

void SessionChatState::retryChatTurn() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !context_.pendingTurn() || chatSending.get()) return;
    chatRefusal.set(std::nullopt);
    chatRetryAvailable.set(false);
    const quint64 generation = context_.beginSend();
    send_.post(*row, *context_.pendingTurn(), std::nullopt, [this, generation] { context_.endSend(generation); });
}

void SessionChatState::continueChatAnyway() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    const std::optional<QString> revision = chatChangedRevision.get();
    if (!row || !context_.pendingTurn() || !revision || chatSending.get()) return;
    chatRefusal.set(std::nullopt);
    chatChangedRevision.set(std::nullopt);
    const quint64 generation = context_.beginSend();
    send_.post(*row, *context_.pendingTurn(), revision, [this, generation] { context_.endSend(generation); });
}
