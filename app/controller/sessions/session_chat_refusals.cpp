// A refused turn: a stale binding is replaced once and the same turn sent again; a changed thread
// offers continue-anyway; a busy thread offers Retry; everything else shows the server's copy.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_queue_texts.h"

namespace {

bool threadIsBusy(const QString& reason) {
    return reason == QLatin1String("native_thread_working") || reason == QLatin1String("native_turn_in_progress");
}

}  // namespace

const QSet<QString>& SessionChatState::chatReattachReasons() {
    static const QSet<QString> reasons{QStringLiteral("binding_expired"), QStringLiteral("unknown_binding"),
                                       QStringLiteral("binding_detached"), QStringLiteral("binding_not_active")};
    return reasons;
}

void SessionChatState::handleChatRefusal(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                         const JSONObject& details, Done done) {
    const QString reason = details.value(QStringLiteral("reason")).stringValue().value_or(QString());
    const QString copy = details.value(QStringLiteral("reasonCopy")).stringValue().value_or(turnRefusedSentence);

    if (chatReattachReasons().contains(reason) && !chatDidReattach_) {
        chatDidReattach_ = true;
        chatBinding.set(std::nullopt);
        sessionBindings_.remove(row.providerSessionKey());
        attachChatBinding(row, [this, row, turn, done](bool attached) {
            if (!attached || !chatBinding.get()) return done();
            SessionChatPendingTurn resent = turn;
            resent.bindingId = chatBinding.get()->bindingId;
            resent.epoch = chatBinding.get()->epoch;
            resent.boundTo = chatBinding.get()->boundTo;
            context_.persistPendingTurn(resent);
            postChatTurn(row, resent, std::nullopt, done);
        });
        return;
    }
    if (reason == QLatin1String("native_thread_changed")) {
        // The pending turn stays, so continue-anyway can resend it with this revision.
        chatChangedRevision.set(details.value(QStringLiteral("revision")).stringValue());
        chatRefusal.set(copy);
        return done();
    }
    if (threadIsBusy(reason)) {
        // Kept for Retry, which resends it unchanged.
        const auto offerRetry = [this, copy, done] {
            chatRefusal.set(copy);
            chatRetryAvailable.set(true);
            chatForkAvailable.set(chatCopyRecommendsFork(copy));
            done();
        };
        if (!SessionQueueTexts::petQueueableReasons().contains(reason)) return offerRetry();
        queue_.park(row, turn.clientTurnId, turn.prompt, [this, row, offerRetry, done](const PetParkResult& parked) {
            if (!context_.isOpen(row)) return done();
            // The park's own failure is not shown: the refusal with Retry says more.
            if (parked.kind != PetParkResult::Kind::parked) return offerRetry();
            appendMessage(SessionChatMessage::Role::status,
                          parked.phase.statusLine().value_or(QStringLiteral("Queued.")));
            context_.clearPendingTurn();
            queue_.load();
            list_.loadClaudeSessions(true, done);
        });
        return;
    }
    chatRefusal.set(copy);
    chatSupplement.set(chatSupplementLine(reason, copy));
    chatForkAvailable.set(chatCopyRecommendsFork(copy));
    context_.clearPendingTurn();
    done();
}

void SessionChatState::noteChatParked(const ClaudeSession& row, const QString& prompt, const PetSendPhase& phase,
                                      Done done) {
    if (!context_.isOpen(row)) return done();
    chatRefusal.set(std::nullopt);
    chatSupplement.set(std::nullopt);
    chatForkAvailable.set(false);
    chatRetryAvailable.set(false);
    chatParkReason_.reset();
    chatParkHint.set(std::nullopt);
    appendMessage(SessionChatMessage::Role::user, prompt);
    appendMessage(SessionChatMessage::Role::status, phase.statusLine().value_or(QStringLiteral("Queued.")));
    chatDraft.set(QString());
    queue_.load();
    list_.loadClaudeSessions(true, done);
}
