// A refused turn: a changed thread offers continue-anyway; a busy thread parks the same turn or
// offers Retry; everything else shows the server's copy. And a parked message shown in the chat.
#include "controller/sessions/session_chat_refusals.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_queue_texts.h"

namespace {

bool threadIsBusy(const QString& reason) {
    return reason == QLatin1String("native_thread_working") || reason == QLatin1String("native_turn_in_progress");
}

}  // namespace

void SessionChatRefusals::handle(const ClaudeSession& row, const SessionChatPendingTurn& turn, const QString& reason,
                                 const JSONObject& details, Done done) {
    const QString copy =
        details.value(QStringLiteral("reasonCopy")).stringValue().value_or(SessionChatState::turnRefusedSentence);
    if (reason == QLatin1String("native_thread_changed")) {
        // The pending turn stays, so continue-anyway can resend it with this revision.
        chat_.chatChangedRevision.set(details.value(QStringLiteral("revision")).stringValue());
        chat_.chatRefusal.set(copy);
        return done();
    }
    if (threadIsBusy(reason)) {
        // Kept for Retry, which resends it unchanged.
        const auto offerRetry = [this, copy, done] {
            chat_.chatRefusal.set(copy);
            chat_.chatRetryAvailable.set(true);
            chat_.chatForkAvailable.set(SessionChatState::chatCopyRecommendsFork(copy));
            done();
        };
        if (!SessionQueueTexts::queueableReasons().contains(reason)) return offerRetry();
        queue_.park(row, turn.clientTurnId, turn.prompt, [this, row, offerRetry, done](const QueueParkResult& parked) {
            if (!context_.isOpen(row)) return done();
            // The park's own failure is not shown: the refusal with Retry says more.
            if (parked.kind != QueueParkResult::Kind::parked) return offerRetry();
            chat_.appendMessage(SessionChatMessage::Role::status,
                                parked.phase.statusLine().value_or(QStringLiteral("Queued.")));
            context_.clearPendingTurn();
            queue_.load();
            list_.loadClaudeSessions(true, done);
        });
        return;
    }
    chat_.chatRefusal.set(copy);
    chat_.chatSupplement.set(SessionChatState::chatSupplementLine(reason, copy));
    chat_.chatForkAvailable.set(SessionChatState::chatCopyRecommendsFork(copy));
    context_.clearPendingTurn();
    done();
}

void SessionChatRefusals::noteParked(const ClaudeSession& row, const QString& prompt, const SessionSendPhase& phase,
                                     Done done) {
    if (!context_.isOpen(row)) return done();
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatSupplement.set(std::nullopt);
    chat_.chatForkAvailable.set(false);
    chat_.chatRetryAvailable.set(false);
    chat_.setChatParkReason(std::nullopt);
    chat_.chatParkHint.set(std::nullopt);
    chat_.appendMessage(SessionChatMessage::Role::user, prompt);
    chat_.appendMessage(SessionChatMessage::Role::status, phase.statusLine().value_or(QStringLiteral("Queued.")));
    chat_.chatDraft.set(QString());
    queue_.load();
    list_.loadClaudeSessions(true, done);
}
