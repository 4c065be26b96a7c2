// Retry and continue anyway: the stored pending turn sent again unchanged (same client turn id,
// same sentAt), so the server can match it to the first attempt and the poll's ceiling still
// counts from the first send.
#include "controller/sessions/session_chat_retry.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_list_state.h"

void SessionChatRetry::retry() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !context_.pendingTurn() || chat_.chatSending.get()) return;
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatRetryAvailable.set(false);
    const quint64 generation = context_.beginSend();
    send_.post(*row, *context_.pendingTurn(), std::nullopt, [this, generation] { context_.endSend(generation); });
}

void SessionChatRetry::continueAnyway() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    const std::optional<QString> revision = chat_.chatChangedRevision.get();
    if (!row || !context_.pendingTurn() || !revision || chat_.chatSending.get()) return;
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatChangedRevision.set(std::nullopt);
    const quint64 generation = context_.beginSend();
    send_.post(*row, *context_.pendingTurn(), revision, [this, generation] { context_.endSend(generation); });
}
