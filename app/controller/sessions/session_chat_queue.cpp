// The open session's queue: cancelling a waiting message, editing one, and replacing it (a cancel
// followed by a new park). Once the cancel went through the park always runs; every other ending
// (the cancel refused or unavailable, the park failed or the thread free again) leaves the new text
// in the draft, or returns it to the session's draft when it is next opened, so it is never dropped.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"

void SessionChatState::cancelChatQueuedTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !turn.cancellable()) return;
    chatQueueNote.set(std::nullopt);
    context_.keep(queue_.cancelQueuedTurn(*row, turn, this, [this, row](const QueueCancelResult& outcome) {
        if (!context_.isOpen(*row)) return;
        chatQueueNote.set(SessionQueueOperations::queueCancelCopy(outcome));
        loadChatQueue();
        list_.loadClaudeSessions(true);
    }));
}

void SessionChatState::beginEditingChatTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !turn.cancellable()) return;
    if (!chatEditingTurn.get()) chatDraftBeforeEdit_ = chatDraft.get();
    chatEditingTurn.set(turn);
    chatDraft.set(queue_.queuedTurnText(*row, turn));
    chatQueueNote.set(queue_.queuedTurnHasFullText(*row, turn)
                          ? QStringLiteral("Editing a queued message. Send replaces it.")
                          : QStringLiteral("Editing a queued message. Only its first 80 characters are on this computer "
                                           "(it was queued from the glasses or phone); Send replaces the whole "
                                           "message with what is in the field."));
}

void SessionChatState::cancelEditingChatTurn() {
    if (!chatEditingTurn.get()) return;
    chatEditingTurn.set(std::nullopt);
    chatDraft.set(chatDraftBeforeEdit_);
    chatDraftBeforeEdit_.clear();
    chatQueueNote.set(std::nullopt);
}

void SessionChatState::replaceChatQueuedTurn() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    const std::optional<QueuedSessionTurn> edited = chatEditingTurn.get();
    if (!row || !edited || chatSending.get()) return;
    const QString prompt = chatDraft.get().trimmed();
    if (prompt.isEmpty()) return;
    if (user_perceived_text::count(prompt) > promptGraphemeLimit) {
        chatRefusal.set(tooLongSentence);
        return;
    }
    chatRefusal.set(std::nullopt);
    chatQueueNote.set(std::nullopt);
    const quint64 generation = context_.beginSend();
    qint64 ahead = 0;
    for (const QueuedSessionTurn& turn : chatQueuedTurns.get())
        ahead += turn.isWaiting() && turn.clientTurnId != edited->clientTurnId ? 1 : 0;

    context_.keep(queue_.cancelQueuedTurn(*row, *edited, this, [this, row, prompt, ahead, generation](
                                                                   const QueueCancelResult& outcome) {
        const bool stillThere = context_.isOpen(*row) && context_.isCurrentSend(generation);
        if (outcome.kind == QueueCancelResult::Kind::unavailable)
            return returnReplacement(*row, prompt, outcome.message, generation);
        if (outcome.kind != QueueCancelResult::Kind::cancelled) {
            if (stillThere) {
                chatEditingTurn.set(std::nullopt);
                chatDraftBeforeEdit_.clear();
                loadChatQueue();
            }
            return returnReplacement(*row, prompt,
                                     QStringLiteral("Too late to edit: the session already has it. Send this as a new "
                                                    "message if you still want it."),
                                     generation);
        }
        // The old message is gone: the new one is parked even when the session was left meanwhile.
        if (stillThere) {
            chatEditingTurn.set(std::nullopt);
            chatDraftBeforeEdit_.clear();
        }
        parkChatTurn(*row, newClientTurnId(), prompt, [this, row, prompt, ahead, generation](const PetParkResult& parked) {
            const bool here = context_.isOpen(*row) && context_.isCurrentSend(generation);
            if (parked.kind == PetParkResult::Kind::failed)
                return returnReplacement(
                    *row, prompt,
                    QStringLiteral("The old message was cancelled, but the new one was not queued: ") + parked.message,
                    generation);
            if (parked.kind == PetParkResult::Kind::threadFree) {
                if (!here)
                    return returnReplacement(*row, prompt,
                                             QStringLiteral("The old message was cancelled and the session is free "
                                                            "now. Send this as a new message."),
                                             generation);
                context_.endSend(generation);
                return sendChatMessage();
            }
            if (!context_.isOpen(*row)) return;
            appendMessage(SessionChatMessage::Role::status,
                          ahead == 0 ? QStringLiteral("Replaced. It lands when this turn ends.")
                                     : QStringLiteral("Replaced, now ") + QString::number(ahead + 1) +
                                           QStringLiteral(" in line. It lands when this turn ends."));
            if (here) chatDraft.set(QString());
            context_.endSend(generation);
            loadChatQueue();
            list_.loadClaudeSessions(true);
        });
    }));
}

void SessionChatState::returnReplacement(const ClaudeSession& row, const QString& prompt, const QString& note,
                                         quint64 generation) {
    if (context_.isOpen(row) && context_.isCurrentSend(generation)) {
        // The draft still holds the text the user sent.
        chatQueueNote.set(note);
        return context_.endSend(generation);
    }
    // Reopened since the replace began: the draft was cleared on the way, so the text fills it
    // unless the user has typed something new.
    if (context_.isOpen(row) && chatDraft.get().trimmed().isEmpty()) {
        chatDraft.set(prompt);
        chatQueueNote.set(note);
        return;
    }
    opening_.returnDraft(row.providerSessionKey(), prompt, note);
}
