// Sending a turn: the draft's checks, the caution before writing into a thread someone else holds,
// a binding from memory, the cache or a new attach, the recorded pending turn, and the post, whose
// stale binding is replaced once and the same turn sent again.
#include "controller/sessions/session_chat_send.h"

#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_queue_texts.h"

// Refusal reasons that post() answers with a fresh binding instead of showing them. Anything
// outside this set, or a second such reason within one send, goes to refusals_.handle().
const QSet<QString>& SessionChatSend::reattachReasons() {
    static const QSet<QString> reasons{QStringLiteral("binding_expired"), QStringLiteral("unknown_binding"),
                                       QStringLiteral("binding_detached"), QStringLiteral("binding_not_active")};
    return reasons;
}

// Checks the draft, then opens a send and hands the text to performSend(). Every check returns
// before beginSend(), so a rejected draft stays in the field and no send is left open. After
// beginSend() the generation travels through the callbacks, and each ending must pass it to
// endSend().
void SessionChatSend::send() {
    const std::optional<ClaudeSession> row = list_.openClaudeRow.get();
    if (!row || chat_.chatSending.get() || chat_.chatPolling.get()) return;
    const QString text = chat_.chatDraft.get().trimmed();
    if (text.isEmpty()) return;
    if (user_perceived_text::count(text) > SessionChatState::promptGraphemeLimit) {
        chat_.chatRefusal.set(SessionChatState::tooLongSentence);
        return;
    }
    // A known verdict decides by its own caution(); without one, the opening's verdictUnknown()
    // decides.
    const bool holdByOthers = chat_.chatVerdict.get() ? chat_.chatVerdict.get()->caution() : opening_.verdictUnknown();
    // Nothing is sent yet: the chat is asked to show the caution. An acknowledgement covers later
    // sends too, until reset() clears it.
    if (holdByOthers && !cautionAcknowledged_) {
        chat_.chatCautionPending.set(true);
        return;
    }
    chat_.chatRefusal.set(std::nullopt);
    chat_.chatSupplement.set(std::nullopt);
    chat_.chatChangedRevision.set(std::nullopt);
    chat_.chatRetryAvailable.set(false);
    const quint64 generation = context_.beginSend();
    // Must be cleared before performSend(), because post() reads it to decide whether this send
    // may still replace a stale binding.
    didReattach_ = false;
    performSend(*row, text, generation);
}

// Forgets what belongs to one session's sends, so the next cautioned thread asks again. The
// bindings_ cache is kept, which lets a session opened again reuse its binding without a new
// attach.
void SessionChatSend::reset() {
    didReattach_ = false;
    cautionAcknowledged_ = false;
    lastAttachRefusalReason_.reset();
}

// Returns a copy of the session's remembered binding, or nothing. An expired entry is removed on
// lookup, so the caller goes on to attach.
std::optional<SessionChatBinding> SessionChatSend::cachedBinding(const ClaudeSession& row) {
    const QString key = row.providerSessionKey();
    const auto found = bindings_.constFind(key);
    if (found == bindings_.constEnd()) return std::nullopt;
    // The clock gives seconds and expired() is passed milliseconds: 1,700,000,000 becomes
    // 1,700,000,000,000.
    if (found->expired(context_.nowSeconds() * 1000.0)) {
        bindings_.remove(key);
        return std::nullopt;
    }
    return *found;
}

// A known park reason tries the queue first; otherwise the message goes straight to
// attachOrPark(). If the queue reports the thread free, the same send carries on there under the
// same generation.
void SessionChatSend::performSend(const ClaudeSession& row, const QString& prompt, quint64 generation) {
    if (chat_.chatParkReason()) {
        // The probe found the thread busy: the message waits in its queue instead of attaching.
        queue_.park(row, newClientTurnId(), prompt, [this, row, prompt, generation](const QueueParkResult& parked) {
            // The session was left while the park ran, so the send ends without writing this
            // outcome into the chat.
            if (!context_.isOpen(row)) return context_.endSend(generation);
            switch (parked.kind) {
            case QueueParkResult::Kind::parked:
                return refusals_.noteParked(row, prompt, parked.phase,
                                            [this, generation] { context_.endSend(generation); });
            case QueueParkResult::Kind::failed:
                // The draft was not cleared on this path, so the text is still there for another
                // try.
                chat_.chatRefusal.set(parked.message);
                return context_.endSend(generation);
            case QueueParkResult::Kind::threadFree:
                // Cleared first, since a park reason left in place would send the next message to
                // the queue again.
                chat_.setChatParkReason(std::nullopt);
                chat_.chatParkHint.set(std::nullopt);
                return attachOrPark(row, prompt, generation);
            }
        });
        return;
    }
    attachOrPark(row, prompt, generation);
}

// Looks for a binding in order of cost: the chat's current one, the cached one, then a new attach.
// If the attach is refused for a queueable reason, the message is parked instead.
void SessionChatSend::attachOrPark(const ClaudeSession& row, const QString& prompt, quint64 generation) {
    if (chat_.chatBinding.get() && chat_.chatBinding.get()->expired(context_.nowSeconds() * 1000.0))
        chat_.chatBinding.set(std::nullopt);
    if (!chat_.chatBinding.get()) chat_.chatBinding.set(cachedBinding(row));

    // Captures by value because it may run after this function has returned. It reads the binding
    // when it runs, so it sees one that attach() has just stored; both callers check that a
    // binding exists before the dereference.
    auto recordAndPost = [this, row, prompt, generation]() {
        const SessionChatBinding binding = *chat_.chatBinding.get();
        const SessionChatPendingTurn turn{row.provider,    row.sessionId,     binding.bindingId, binding.epoch,
                                          binding.boundTo, newClientTurnId(), prompt,            context_.nowSeconds()};
        // Recorded before the post, so a failed helper call still leaves a turn to resend. From
        // here on a resend takes its text from this record, not from the draft, which is emptied
        // below.
        context_.persistPendingTurn(turn);
        chat_.appendMessage(SessionChatMessage::Role::user, prompt);
        chat_.chatDraft.set(QString());
        post(row, turn, std::nullopt, [this, generation] { context_.endSend(generation); });
    };
    if (chat_.chatBinding.get()) {
        recordAndPost();
        return;
    }
    // An attach can fail without giving a reason, for example on a helper error. A reason left
    // from an earlier attempt would then park this message wrongly.
    lastAttachRefusalReason_.reset();
    attach(row, [this, row, prompt, generation, recordAndPost](bool attached) {
        if (attached && chat_.chatBinding.get()) {
            recordAndPost();
            return;
        }
        // Only a refusal with a queueable reason leads on to the queue. Otherwise the send ends
        // with the draft intact, because recordAndPost has not run.
        if (!context_.isOpen(row) || !lastAttachRefusalReason_ ||
            !SessionQueueTexts::queueableReasons().contains(*lastAttachRefusalReason_))
            return context_.endSend(generation);
        // The thread is busy: the message waits behind the running turn.
        queue_.park(row, newClientTurnId(), prompt, [this, row, prompt, generation](const QueueParkResult& parked) {
            if (!context_.isOpen(row)) return context_.endSend(generation);
            if (parked.kind == QueueParkResult::Kind::parked)
                return refusals_.noteParked(row, prompt, parked.phase,
                                            [this, generation] { context_.endSend(generation); });
            // A failed park replaces the attach refusal with its own message. If the thread turned
            // out free, the attach refusal stays shown and the send ends without another attach,
            // so attach and park cannot chase each other in a loop.
            if (parked.kind == QueueParkResult::Kind::failed) chat_.chatRefusal.set(parked.message);
            context_.endSend(generation);
        });
    });
}

// Asks the helper for a binding and reports true only when one with a non-empty id was stored in
// both the chat and the cache. Refusals are written to the chat here, so callers need not show
// them; the reason is left in lastAttachRefusalReason_ for attachOrPark().
void SessionChatSend::attach(const ClaudeSession& row, AttachDone done) {
    context_.runHelper({QStringLiteral("session-chat-attach"), QStringLiteral("--provider"), row.provider,
                        QStringLiteral("--thread-id"), row.sessionId},
                       35, std::nullopt, [this, row, done](const HelperResult& result) {
                  if (result.wasCancelled() || !context_.isOpen(row)) return done(false);
                  if (!result.succeeded()) {
                      chat_.chatRefusal.set(result.error().errorDescription());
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
                      chat_.chatBinding.set(binding);
                      if (binding.bindingId.isEmpty()) return done(false);
                      bindings_.insert(row.providerSessionKey(), binding);
                      return done(true);
                  }
                  if (state == QLatin1String("disabled")) {
                      chat_.chatRefusal.set(SessionChatState::threadsOffSentence);
                      // The gate reads the server's setting; a status pass brings the new one.
                      statusRefresh_.refresh(false, [done] { done(false); });
                      return;
                  }
                  const QString copy = text("reasonCopy").value_or(SessionChatState::attachFailedSentence);
                  // Stays empty when the server gives no reason, and attachOrPark() then does not
                  // park.
                  lastAttachRefusalReason_ = text("reason");
                  chat_.chatRefusal.set(copy);
                  chat_.chatSupplement.set(
                      SessionChatState::chatSupplementLine(lastAttachRefusalReason_.value_or(QString()), copy));
                  chat_.chatForkAvailable.set(SessionChatState::chatCopyRecommendsFork(copy));
                  done(false);
              });
}

// Posts one recorded turn and sorts the answer; SessionChatRetry uses it as well. `done` marks the
// end of the posting, not of the turn: for a queued turn it runs as soon as the poll has started.
void SessionChatSend::post(const ClaudeSession& row, const SessionChatPendingTurn& turn,
                           const std::optional<QString>& acknowledgedRevision, Done done) {
    // The binding fields come from the turn, not from the chat's current binding, so a changed
    // binding has to be copied into the turn before posting.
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
            chat_.chatRefusal.set(result.error().errorDescription());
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
            chat_.chatRefusal.set(details.value(QStringLiteral("reasonCopy"))
                                      .stringValue()
                                      .value_or(SessionChatState::ambiguousSentence));
            // With no pending turn, Retry and continue anyway return at once, so this turn cannot
            // be resent from the record.
            context_.clearPendingTurn();
            return done();
        }
        if (state == QLatin1String("disabled")) {
            chat_.chatRefusal.set(SessionChatState::threadsOffSentence);
            context_.clearPendingTurn();
            statusRefresh_.refresh(false, done);
            return;
        }
        // Any state not handled above counts as a refusal, even a missing one. An empty reason
        // matches no special case and ends in the general branch of refusals_.handle().
        const QString reason = details.value(QStringLiteral("reason")).stringValue().value_or(QString());
        // One replacement per send: a first "binding_expired" attaches again and reposts, while a
        // second one finds didReattach_ set and is shown as a refusal.
        if (reattachReasons().contains(reason) && !didReattach_) return reattachAndPost(row, turn, done);
        refusals_.handle(row, turn, reason, details, done);
    });
}

// Drops the refused binding, attaches again and reposts the turn with the new one. Both copies
// must go, or a later send could take the refused binding back out of the cache.
void SessionChatSend::reattachAndPost(const ClaudeSession& row, const SessionChatPendingTurn& turn, Done done) {
    didReattach_ = true;
    chat_.chatBinding.set(std::nullopt);
    bindings_.remove(row.providerSessionKey());
    attach(row, [this, row, turn, done](bool attached) {
        if (!attached || !chat_.chatBinding.get()) return done();
        // Only the three binding fields change; the client turn id, prompt and send time stay
        // those of the first attempt.
        SessionChatPendingTurn resent = turn;
        resent.bindingId = chat_.chatBinding.get()->bindingId;
        resent.epoch = chat_.chatBinding.get()->epoch;
        resent.boundTo = chat_.chatBinding.get()->boundTo;
        // Recorded again before the repost, so a later Retry uses the new binding rather than the
        // refused one.
        context_.persistPendingTurn(resent);
        post(row, resent, std::nullopt, done);
    });
}
