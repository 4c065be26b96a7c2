// The open session's queue: loading it, parking a message, cancelling a waiting one, editing one,
// and replacing it (a cancel followed by a new park). Once the cancel went through the park always
// runs; every other ending (the cancel refused or unavailable, the park failed or the thread free
// again) leaves the new text in the draft, or returns it to the session's draft when it is next
// opened, so it is never dropped.
#include "controller/sessions/session_chat_queue.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_list_state.h"

void SessionChatQueue::load() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row) return;
    loadCall_.cancel();
    loadCall_ = operations_.fetchQueuedTurns(
        *row, &chat_, [this, row](const std::optional<QList<QueuedSessionTurn>>& turns) {
            // A failed load keeps what is shown and ends the ticker chain.
            if (!turns || !context_.isOpen(*row)) return;
            QList<QueuedSessionTurn> shown;
            QSet<QString> listed;
            for (const QueuedSessionTurn& turn : *turns) {
                listed.insert(turn.clientTurnId);
                if (turn.showsInQueue()) shown.append(turn);
            }
            chat_.chatQueuedTurns.set(shown);
            operations_.pruneQueuedPromptLedger(*row, listed);
            armTicker();
        });
}

void SessionChatQueue::armTicker() {
    ticker_.cancel();
    if (chat_.chatQueuedTurns.get().isEmpty() || !list_.openClaudeRow.get()) return;
    ticker_ = services_.timers.schedule(15, &chat_, [this] { load(); });
}

void SessionChatQueue::clear() {
    loadCall_.cancel();
    loadCall_ = HelperCall();
    ticker_.cancel();
    chat_.chatQueuedTurns.set({});
    chat_.chatQueueNote.set(std::nullopt);
    chat_.chatEditingTurn.set(std::nullopt);
    draftBeforeEdit_.clear();
}

qsizetype SessionChatQueue::waitingTurns() const {
    qsizetype waiting = 0;
    for (const QueuedSessionTurn& turn : chat_.chatQueuedTurns.get()) waiting += turn.isWaiting() ? 1 : 0;
    return waiting;
}

void SessionChatQueue::park(const ClaudeSession& row, const QString& clientTurnId, const QString& prompt,
                            SessionQueueOperations::ParkDone done) {
    context_.keep(operations_.parkTurn(row, clientTurnId, prompt, &chat_, std::move(done)));
}

void SessionChatQueue::cancelTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !turn.cancellable()) return;
    chat_.chatQueueNote.set(std::nullopt);
    context_.keep(operations_.cancelQueuedTurn(*row, turn, &chat_, [this, row](const QueueCancelResult& outcome) {
        if (!context_.isOpen(*row)) return;
        chat_.chatQueueNote.set(SessionQueueOperations::queueCancelCopy(outcome));
        load();
        list_.loadClaudeSessions(true);
    }));
}

void SessionChatQueue::beginEditing(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || !turn.cancellable()) return;
    if (!chat_.chatEditingTurn.get()) draftBeforeEdit_ = chat_.chatDraft.get();
    chat_.chatEditingTurn.set(turn);
    chat_.chatDraft.set(operations_.queuedTurnText(*row, turn));
    chat_.chatQueueNote.set(
        operations_.queuedTurnHasFullText(*row, turn)
            ? QStringLiteral("Editing a queued message. Send replaces it.")
            : QStringLiteral("Editing a queued message. Only its first 80 characters are on this computer "
                             "(it was queued from the glasses or phone); Send replaces the whole "
                             "message with what is in the field."));
}

void SessionChatQueue::cancelEditing() {
    if (!chat_.chatEditingTurn.get()) return;
    chat_.chatEditingTurn.set(std::nullopt);
    chat_.chatDraft.set(draftBeforeEdit_);
    draftBeforeEdit_.clear();
    chat_.chatQueueNote.set(std::nullopt);
}

void SessionChatQueue::replaceTurn() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    const std::optional<QueuedSessionTurn> edited = chat_.chatEditingTurn.get();
    if (!row || !edited || chat_.chatSending.get()) return;
    const QString prompt = chat_.chatDraft.get().trimmed();
    if (prompt.isEmpty()) return;
    if (user_perceived_text::count(prompt) > SessionChatState::promptGraphemeLimit) {
        chat_.chatRefusal.set(SessionChatState::tooLongSentence);
        return;
    }
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatQueueNote.set(std::nullopt);
    const quint64 generation = context_.beginSend();
    qint64 ahead = 0;
    for (const QueuedSessionTurn& turn : chat_.chatQueuedTurns.get())
        ahead += turn.isWaiting() && turn.clientTurnId != edited->clientTurnId ? 1 : 0;

    context_.keep(operations_.cancelQueuedTurn(*row, *edited, &chat_, [this, row, prompt, ahead, generation](
                                                                        const QueueCancelResult& outcome) {
        const bool stillThere = context_.isOpen(*row) && context_.isCurrentSend(generation);
        if (outcome.kind == QueueCancelResult::Kind::unavailable)
            return returnReplacement(*row, prompt, outcome.message, generation);
        if (outcome.kind != QueueCancelResult::Kind::cancelled) {
            if (stillThere) {
                chat_.chatEditingTurn.set(std::nullopt);
                draftBeforeEdit_.clear();
                load();
            }
            return returnReplacement(*row, prompt,
                                     QStringLiteral("Too late to edit: the session already has it. Send this as a new "
                                                    "message if you still want it."),
                                     generation);
        }
        // The old message is gone: the new one is parked even when the session was left meanwhile.
        if (stillThere) {
            chat_.chatEditingTurn.set(std::nullopt);
            draftBeforeEdit_.clear();
        }
        park(*row, newClientTurnId(), prompt, [this, row, prompt, ahead, generation](const QueueParkResult& parked) {
            const bool here = context_.isOpen(*row) && context_.isCurrentSend(generation);
            if (parked.kind == QueueParkResult::Kind::failed)
                return returnReplacement(
                    *row, prompt,
                    QStringLiteral("The old message was cancelled, but the new one was not queued: ") + parked.message,
                    generation);
            if (parked.kind == QueueParkResult::Kind::threadFree) {
                // Sent at once only where Send would post it: with another message being edited
                // meanwhile, Send would replace that one instead, so the text waits for the user.
                if (!here || chat_.chatEditingTurn.get())
                    return returnReplacement(*row, prompt,
                                             QStringLiteral("The old message was cancelled and the session is free "
                                                            "now. Send this as a new message."),
                                             generation);
                context_.endSend(generation);
                emit replacementFoundThreadFree();
                return;
            }
            if (!context_.isOpen(*row)) return;
            chat_.appendMessage(SessionChatMessage::Role::status,
                                ahead == 0 ? QStringLiteral("Replaced. It lands when this turn ends.")
                                           : QStringLiteral("Replaced, now ") + QString::number(ahead + 1) +
                                                 QStringLiteral(" in line. It lands when this turn ends."));
            if (here) chat_.chatDraft.set(QString());
            context_.endSend(generation);
            load();
            list_.loadClaudeSessions(true);
        });
    }));
}

void SessionChatQueue::returnReplacement(const ClaudeSession& row, const QString& prompt, const QString& note,
                                         quint64 generation) {
    if (context_.isOpen(row) && context_.isCurrentSend(generation)) {
        // The draft still holds the text the user sent.
        chat_.chatQueueNote.set(note);
        return context_.endSend(generation);
    }
    // Reopened since the replace began: the draft was cleared on the way, so the text fills it
    // unless the user has typed something new.
    if (context_.isOpen(row) && chat_.chatDraft.get().trimmed().isEmpty()) {
        chat_.chatDraft.set(prompt);
        chat_.chatQueueNote.set(note);
        return;
    }
    opening_.returnDraft(row.providerSessionKey(), prompt, note);
}
