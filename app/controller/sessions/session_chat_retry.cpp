// Retry and continue anyway: the stored pending turn sent again unchanged (same client turn id,
// same sentAt), so the server can match it to the first attempt and the poll's ceiling still
// counts from the first send.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"

void SessionChatState::retryChatTurn() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !chatPendingTurn_ || chatSending.get()) return;
    chatRefusal.set(std::nullopt);
    chatRetryAvailable.set(false);
    chatSending.set(true);
    const quint64 generation = ++sendGeneration_;
    postChatTurn(*row, *chatPendingTurn_, std::nullopt, [this, generation] { endSend(generation); });
}

void SessionChatState::continueChatAnyway() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    const std::optional<QString> revision = chatChangedRevision.get();
    if (!row || !chatPendingTurn_ || !revision || chatSending.get()) return;
    chatRefusal.set(std::nullopt);
    chatChangedRevision.set(std::nullopt);
    chatSending.set(true);
    const quint64 generation = ++sendGeneration_;
    postChatTurn(*row, *chatPendingTurn_, revision, [this, generation] { endSend(generation); });
}
