// Sending a turn: the draft's checks, the caution before writing into a thread someone else holds,
// a binding from memory, the cache or a new attach, the recorded pending turn, and the post, whose
// stale binding is replaced once and the same turn sent again.
#include "controller/sessions/session_chat_state.h"

#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_queue_texts.h"

const QSet<QString>& SessionChatState::chatReattachReasons() {
    static const QSet<QString> reasons{QStringLiteral("binding_expired"), QStringLiteral("unknown_binding"),
                                       QStringLiteral("binding_detached"), QStringLiteral("binding_not_active")};
    return reasons;
}

void SessionChatState::sendChatMessage() {
    if (chatEditingTurn.get()) return replaceChatQueuedTurn();
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || chatSending.get() || chatPolling.get()) return;
    const QString text = chatDraft.get().trimmed();
    if (text.isEmpty()) return;
    if (user_perceived_text::count(text) > promptGraphemeLimit) {
        chatRefusal.set(tooLongSentence);
        return;
    }
    const bool holdByOthers = chatVerdict.get() ? chatVerdict.get()->caution() : opening_.verdictUnknown();
    if (holdByOthers && !chatCautionAcknowledged_) {
        chatCautionPending.set(true);
        return;
    }
    chatRefusal.set(std::nullopt);
    chatSupplement.set(std::nullopt);
    chatChangedRevision.set(std::nullopt);
    chatRetryAvailable.set(false);
    const quint64 generation = context_.beginSend();
    chatDidReattach_ = false;
    performChatSend(*row, text, generation);
}

void SessionChatState::confirmChatCaution() {
    chatCautionAcknowledged_ = true;
    chatCautionPending.set(false);
    sendChatMessage();
}

void SessionChatState::cancelChatCaution() {
    chatCautionPending.set(false);
}

std::optional<SessionChatBinding> SessionChatState::cachedBinding(const ClaudeSession& row) {
    const QString key = row.providerSessionKey();
    const auto found = sessionBindings_.constFind(key);
    if (found == sessionBindings_.constEnd()) return std::nullopt;
    if (found->expired(context_.nowSeconds() * 1000.0)) {
        sessionBindings_.remove(key);
        return std::nullopt;
    }
    return *found;
}

void SessionChatState::performChatSend(const ClaudeSession& row, const QString& prompt, quint64 generation) {
    if (chatParkReason_) {
        // The probe found the thread busy: the message waits in its queue instead of attaching.
        queue_.park(row, newClientTurnId(), prompt, [this, row, prompt, generation](const PetParkResult& parked) {
            if (!context_.isOpen(row)) return context_.endSend(generation);
            switch (parked.kind) {
            case PetParkResult::Kind::parked:
                return refusals_.noteParked(row, prompt, parked.phase, [this, generation] { context_.endSend(generation); });
            case PetParkResult::Kind::failed:
                chatRefusal.set(parked.message);
                return context_.endSend(generation);
            case PetParkResult::Kind::threadFree:
                chatParkReason_.reset();
                chatParkHint.set(std::nullopt);
                return attachOrPark(row, prompt, generation);
            }
        });
        return;
    }
    attachOrPark(row, prompt, generation);
}

void SessionChatState::attachOrPark(const ClaudeSession& row, const QString& prompt, quint64 generation) {
    if (chatBinding.get() && chatBinding.get()->expired(context_.nowSeconds() * 1000.0)) chatBinding.set(std::nullopt);
    if (!chatBinding.get()) chatBinding.set(cachedBinding(row));

    auto recordAndPost = [this, row, prompt, generation]() {
        const SessionChatBinding binding = *chatBinding.get();
        const SessionChatPendingTurn turn{row.provider,    row.sessionId,     binding.bindingId, binding.epoch,
                                          binding.boundTo, newClientTurnId(), prompt,            context_.nowSeconds()};
        context_.persistPendingTurn(turn);
        appendMessage(SessionChatMessage::Role::user, prompt);
        chatDraft.set(QString());
        postChatTurn(row, turn, std::nullopt, [this, generation] { context_.endSend(generation); });
    };
    if (chatBinding.get()) {
        recordAndPost();
        return;
    }
    lastAttachRefusalReason_.reset();
    attachChatBinding(row, [this, row, prompt, generation, recordAndPost](bool attached) {
        if (attached && chatBinding.get()) {
            recordAndPost();
            return;
        }
        if (!context_.isOpen(row) || !lastAttachRefusalReason_ ||
            !SessionQueueTexts::petQueueableReasons().contains(*lastAttachRefusalReason_))
            return context_.endSend(generation);
        // The thread is busy: the message waits behind the running turn.
        queue_.park(row, newClientTurnId(), prompt, [this, row, prompt, generation](const PetParkResult& parked) {
            if (!context_.isOpen(row)) return context_.endSend(generation);
            if (parked.kind == PetParkResult::Kind::parked)
                return refusals_.noteParked(row, prompt, parked.phase, [this, generation] { context_.endSend(generation); });
            if (parked.kind == PetParkResult::Kind::failed) chatRefusal.set(parked.message);
            context_.endSend(generation);
        });
    });
}

void SessionChatState::attachChatBinding(const ClaudeSession& row, AttachDone done) {
    context_.runHelper({QStringLiteral("session-chat-attach"), QStringLiteral("--provider"), row.provider,
               QStringLiteral("--thread-id"), row.sessionId},
              35, std::nullopt, [this, row, done](const HelperResult& result) {
                  if (result.wasCancelled() || !context_.isOpen(row)) return done(false);
                  if (!result.succeeded()) {
                      chatRefusal.set(result.error().errorDescription());
                      return done(false);
                  }
                  const JSONObject& details = result.response().details;
                  auto text = [&details](const char* key) {
                      return details.value(QLatin1String(key)).stringValue();
                  };
                  const QString state = text("state").value_or(QString());
                  if (state == QLatin1String("attached")) {
                      SessionChatBinding binding;
                      binding.bindingId = text("bindingId").value_or(QString());
                      binding.epoch = details.value(QStringLiteral("epoch")).intValue().value_or(0);
                      binding.boundTo = text("boundTo").value_or(QString());
                      binding.expiresAt = details.value(QStringLiteral("expiresAt")).doubleValue().value_or(0);
                      chatBinding.set(binding);
                      if (binding.bindingId.isEmpty()) return done(false);
                      sessionBindings_.insert(row.providerSessionKey(), binding);
                      return done(true);
                  }
                  if (state == QLatin1String("disabled")) {
                      chatRefusal.set(threadsOffSentence);
                      // The gate reads the server's setting; a status pass brings the new one.
                      statusRefresh_.refresh(false, [done] { done(false); });
                      return;
                  }
                  const QString copy = text("reasonCopy").value_or(attachFailedSentence);
                  lastAttachRefusalReason_ = text("reason");
                  chatRefusal.set(copy);
                  chatSupplement.set(chatSupplementLine(lastAttachRefusalReason_.value_or(QString()), copy));
                  chatForkAvailable.set(chatCopyRecommendsFork(copy));
                  done(false);
              });
}

void SessionChatState::postChatTurn(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                                    const std::optional<QString>& acknowledgedRevision, Done done) {
    QStringList arguments{QStringLiteral("session-chat-send"), QStringLiteral("--provider"),   turn.provider,
                          QStringLiteral("--thread-id"),       turn.sessionId,                 QStringLiteral("--binding-id"),
                          turn.bindingId,                      QStringLiteral("--epoch"),      QString::number(turn.epoch),
                          QStringLiteral("--bound-to"),        turn.boundTo,                   QStringLiteral("--client-turn-id"),
                          turn.clientTurnId};
    if (acknowledgedRevision) arguments << QStringLiteral("--acknowledged-revision") << *acknowledgedRevision;
    // The prompt travels on standard input only: arguments show in process listings.
    context_.runHelper(arguments, 35, turn.prompt.toUtf8(), [this, row, turn, done](const HelperResult& result) {
        if (result.wasCancelled() || !context_.isOpen(row)) return done();
        if (!result.succeeded()) {
            // The pending turn stays, so reopening the session follows it and Retry can resend it.
            chatRefusal.set(result.error().errorDescription());
            return done();
        }
        const JSONObject& details = result.response().details;
        const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
        if (state == QLatin1String("queued")) {
            poll_.start(row, turn);
            return done();
        }
        if (state == QLatin1String("completed")) return poll_.finishTurn(row, done);
        if (state == QLatin1String("ambiguous")) {
            chatRefusal.set(details.value(QStringLiteral("reasonCopy")).stringValue().value_or(ambiguousSentence));
            context_.clearPendingTurn();
            return done();
        }
        if (state == QLatin1String("disabled")) {
            chatRefusal.set(threadsOffSentence);
            context_.clearPendingTurn();
            statusRefresh_.refresh(false, done);
            return;
        }
        const QString reason = details.value(QStringLiteral("reason")).stringValue().value_or(QString());
        if (chatReattachReasons().contains(reason) && !chatDidReattach_) return reattachAndPost(row, turn, done);
        refusals_.handle(row, turn, reason, details, done);
    });
}

void SessionChatState::reattachAndPost(const ClaudeSession& row, const SessionChatPendingTurn& turn, Done done) {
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
}
