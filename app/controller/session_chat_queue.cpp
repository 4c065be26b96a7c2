// The open session's queue: cancelling a waiting message, editing one, and replacing it (a cancel
// followed by a new park). Once the cancel went through the park always runs, so the new text is
// never silently dropped; when it fails, the text stays in the draft, or returns to the session's
// draft when it is next opened.
#include "controller/session_chat_state.h"

#include "controller/session_list_state.h"

void SessionChatState::cancelChatQueuedTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !turn.cancellable()) return;
    chatQueueNote.set(std::nullopt);
    calls_.append(queue_.cancelQueuedTurn(*row, turn, this, [this, row](const QueueCancelResult& outcome) {
        if (!isOpen(*row)) return;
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
                          : QStringLiteral("Editing a queued message. Only its first 80 characters are on this Mac "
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
    chatSending.set(true);
    const quint64 generation = ++sendGeneration_;
    qint64 ahead = 0;
    for (const QueuedSessionTurn& turn : chatQueuedTurns.get())
        ahead += turn.isWaiting() && turn.clientTurnId != edited->clientTurnId ? 1 : 0;

    calls_.append(queue_.cancelQueuedTurn(*row, *edited, this, [this, row, prompt, ahead, generation](
                                                                   const QueueCancelResult& outcome) {
        const bool stillOpen = isOpen(*row);
        if (outcome.kind == QueueCancelResult::Kind::unavailable) {
            if (!stillOpen) return;
            chatQueueNote.set(outcome.message);
            return endSend(generation);
        }
        if (outcome.kind != QueueCancelResult::Kind::cancelled) {
            if (!stillOpen) return;
            chatEditingTurn.set(std::nullopt);
            chatDraftBeforeEdit_.clear();
            chatQueueNote.set(QStringLiteral(
                "Too late to edit: the session already has it. Send this as a new message if you still want it."));
            endSend(generation);
            return loadChatQueue();
        }
        // The old message is gone: the new one is parked even when the session was left meanwhile.
        if (stillOpen) {
            chatEditingTurn.set(std::nullopt);
            chatDraftBeforeEdit_.clear();
        }
        parkChatTurn(*row, newClientTurnId(), prompt, [this, row, prompt, ahead, generation](const PetParkResult& parked) {
            const bool open = isOpen(*row);
            if (parked.kind == PetParkResult::Kind::failed) {
                const QString note =
                    QStringLiteral("The old message was cancelled, but the new one was not queued: ") + parked.message;
                if (!open) {
                    returnedDrafts_.insert(row->providerSessionKey(), {prompt, note});
                    return;
                }
                chatQueueNote.set(note);
                return endSend(generation);
            }
            if (!open) return;
            if (parked.kind == PetParkResult::Kind::threadFree) {
                endSend(generation);
                return sendChatMessage();
            }
            appendMessage(SessionChatMessage::Role::status,
                          ahead == 0 ? QStringLiteral("Replaced. It lands when this turn ends.")
                                     : QStringLiteral("Replaced, now ") + QString::number(ahead + 1) +
                                           QStringLiteral(" in line. It lands when this turn ends."));
            chatDraft.set(QString());
            endSend(generation);
            loadChatQueue();
            list_.loadClaudeSessions(true);
        });
    }));
}
