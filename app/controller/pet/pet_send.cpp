// The pet card's send: posting the draft through a chat binding or parking it behind a running
// turn, the one re-attach a stale binding earns, replacing a waiting message, and what the card
// shows once the send settles (or the notice over the pet when the card was closed meanwhile).
#include "controller/pet/pet_send.h"

#include "controller/pet/pet_message_card_state.h"
#include "controller/pet/pet_state.h"
#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_queue_texts.h"
#include "models/json/lenient_fields.h"

namespace {

// Shown when a turn that was already re-attached once is refused for its binding again.
const QString petSendLostHoldSentence = QStringLiteral("Kiv lost its hold on this session. Try again.");
// Stands in when an attach is refused without a text, or reports success without a binding id.
const QString petSendAttachFailedSentence = QStringLiteral("Kiv could not attach to this session.");
const QString petSendAmbiguousSentence =
    QStringLiteral("Kiv cannot tell whether this landed. Check the session before sending again.");
// For a replacement whose old message could not be cancelled because it is being delivered or is
// no longer known.
const QString petSendTooLateSentence = QStringLiteral(
    "Too late to edit: the session already has it. Send this as a new message if you still want it.");

}  // namespace

PetSend::PetSend(PetState& pet, const ControllerServices& services, SessionChatState& chat,
                 PetMessageCardState& card)
    : pet_(pet), services_(services), chat_(chat), card_(card) {}

// Stops the close timer and the helper step in flight, as the callbacks of both use this object.
PetSend::~PetSend() {
    petComposeCloseTask_.cancel();
    petSendCall_.cancel();
}

void PetSend::setPetSendPhase(const SessionSendPhase& phase, bool mayHaveLanded) {
    card_.petSendPhase.set(phase);
    card_.petSendMayHaveLanded.set(mayHaveLanded);
}

// Runs one helper command with the send timeout and the pet as context. The caller must keep the
// returned handle, which is what cancelSendCall acts on.
HelperCall PetSend::runPetHelper(const QStringList& arguments, std::optional<QByteArray> input,
                                  HelperCompletionHandler completion) {
    HelperRequest request(arguments, PetState::petSendHelperTimeout, std::move(input));
    return services_.helper.run(request, &pet_, std::move(completion));
}

// Entry of a send: checks the draft, moves it into petSentText, then replaces the turn being
// edited or sends a new message. One send runs at a time, so a call during a sending or blocked
// phase is ignored, as is an empty or blank draft.
void PetSend::sendPetMessage() {
    const std::optional<ClaudeSession> target = card_.petComposeTarget.get();
    if (!target || card_.petSendPhase->isSending() || card_.petSendPhase->isBlocked()) return;
    const QString text = card_.petComposeDraft->trimmed();
    if (text.isEmpty()) return;
    // The length is counted in characters as the user sees them, not in QString units. A text
    // exactly at the limit passes. The return comes before the draft is emptied, so a text that is
    // too long stays in the field.
    if (user_perceived_text::count(text) > SessionChatState::promptGraphemeLimit) {
        setPetSendPhase(SessionSendPhase::failed(SessionChatState::tooLongSentence));
        return;
    }
    // The previous accepted send may still have its close timer running, which belongs to that
    // send and not to this one.
    petComposeCloseTask_.cancel();
    setPetSendPhase(SessionSendPhase::sending());
    // The text is kept aside before the field is emptied: settlePetSend puts it back if the send
    // fails.
    card_.petSentText.set(text);
    card_.petComposeDraft.set(QString());
    petSendCall_.cancel();
    if (const std::optional<QueuedSessionTurn> editing = card_.petEditingTurn.get())
        performPetReplace(*target, *editing, text);
    else
        performPetSend(*target, text);
}

// Makes the client turn id once and passes it down both paths, so a message first parked and then
// posted because the thread was free keeps its id.
void PetSend::performPetSend(const ClaudeSession& session, const QString& prompt) {
    const QString clientTurnId = newClientTurnId();
    if (!card_.petComposeParkReason()) return postPetSendWithBinding(session, clientTurnId, prompt);
    // The probe found the session mid-turn: the message waits behind that turn.
    parkPetSend(session, clientTurnId, prompt, [this, session, clientTurnId, prompt] {
        // The thread turned out free, so the reason is dropped and the next send posts directly
        // instead of parking first.
        card_.setPetComposeParkReason(std::nullopt);
        postPetSendWithBinding(session, clientTurnId, prompt);
    });
}

// Posts with the remembered binding if there is one, which saves an attach; a binding the server
// no longer accepts is dealt with in postPetSendTurn. Otherwise it attaches first, and a refusal
// for a queueable reason parks the message instead of failing it.
void PetSend::postPetSendWithBinding(const ClaudeSession& session, const QString& clientTurnId,
                                      const QString& prompt) {
    // Milliseconds to seconds with the fraction kept: 1700000000500 becomes 1700000000.5. It is
    // taken before any attach, so it marks when the send began.
    const double sentAt = static_cast<double>(services_.clock.now().toMSecsSinceEpoch()) / 1000.0;
    // Captures by value, because the attach answers after this function has returned.
    const auto pendingTurn = [session, clientTurnId, prompt, sentAt](const SessionChatBinding& binding) {
        return SessionChatPendingTurn{session.provider, session.sessionId, binding.bindingId, binding.epoch,
                                      binding.boundTo,  clientTurnId,      prompt,            sentAt};
    };
    if (const std::optional<SessionChatBinding> cached = chat_.cachedBinding(session))
        return postPetSendTurn(session, pendingTurn(*cached), false);
    attachPetBinding(session, [this, session, clientTurnId, prompt, pendingTurn](const PetAttachResult& attach) {
        if (attach.attached) return postPetSendTurn(session, pendingTurn(attach.binding), false);
        if (SessionQueueTexts::queueableReasons().contains(attach.reason))
            return parkAfterRefusal(session, clientTurnId, prompt, attach.copy);
        settlePetSend(session, SessionSendPhase::failed(attach.copy));
    });
}

// Posts the turn and acts on the outcome. The reattached flag allows one new attach: the first
// call passes false, the repeat passes true, and a second lost binding then falls through to the
// switch and fails. Without the flag, a server that kept refusing the binding would be asked
// forever.
void PetSend::postPetSendTurn(const ClaudeSession& session, const SessionChatPendingTurn& turn, bool reattached) {
    postPetTurn(turn, [this, session, turn, reattached](const PetTurnOutcome& outcome) {
        if (outcome.kind == PetTurnOutcome::Kind::reattach && !reattached) {
            // Forgotten before the new attach, so that if the attach fails, the next send does not
            // pick up the same dead binding.
            chat_.forgetBinding(session);
            attachPetBinding(session, [this, session, turn](const PetAttachResult& attach) {
                if (!attach.attached) {
                    if (SessionQueueTexts::queueableReasons().contains(attach.reason))
                        return parkAfterRefusal(session, turn.clientTurnId, turn.prompt, attach.copy);
                    return settlePetSend(session, SessionSendPhase::failed(attach.copy));
                }
                // The same turn again, so the server can tell a repeat from a new message.
                SessionChatPendingTurn again = turn;
                // Just the binding's three fields change; the client turn id, the prompt and the
                // send time stay those of the first post.
                again.bindingId = attach.binding.bindingId;
                again.epoch = attach.binding.epoch;
                again.boundTo = attach.binding.boundTo;
                postPetSendTurn(session, again, true);
            });
            return;
        }
        switch (outcome.kind) {
        case PetTurnOutcome::Kind::settled:
            return settlePetSend(session, outcome.phase, outcome.mayHaveLanded);
        case PetTurnOutcome::Kind::park:
            return parkAfterRefusal(session, turn.clientTurnId, turn.prompt, outcome.copy);
        // Reached only on the repeat, since the first reattach outcome returned above.
        case PetTurnOutcome::Kind::reattach:
            return settlePetSend(session, SessionSendPhase::failed(petSendLostHoldSentence));
        }
    });
}

// Asks the helper for a binding and calls done once with the result, or not at all if the call was
// cancelled. Each failure leaves attached false with a text to show; the reason is filled only
// when the server gave one, and callers use it to choose between parking and failing.
void PetSend::attachPetBinding(const ClaudeSession& session, std::function<void(const PetAttachResult&)> done) {
    petSendCall_ = runPetHelper({QStringLiteral("session-chat-attach"), QStringLiteral("--provider"), session.provider,
                                 QStringLiteral("--thread-id"), session.sessionId},
                                std::nullopt, [this, session, done](const HelperResult& result) {
                                    // A cancelled step ends the send without settling it, so
                                    // whoever cancels must also see to the phase, or the card
                                    // stays on sending.
                                    if (result.wasCancelled()) return;
                                    PetAttachResult attach;
                                    if (!result.succeeded()) {
                                        attach.copy = result.error().errorDescription();
                                        return done(attach);
                                    }
                                    const JSONObject& details = result.response().details;
                                    const QString state = lenient_fields::text(details, QStringLiteral("state"));
                                    if (state == QLatin1String("attached")) {
                                        SessionChatBinding& binding = attach.binding;
                                        binding.bindingId = lenient_fields::text(details, QStringLiteral("bindingId"));
                                        // A missing or non-integer epoch becomes 0, and a missing
                                        // expiry below becomes 0 too; neither makes the attach
                                        // fail. Only an empty binding id does.
                                        binding.epoch = details.value(QStringLiteral("epoch")).intValue().value_or(0);
                                        binding.boundTo = lenient_fields::text(details, QStringLiteral("boundTo"));
                                        binding.expiresAt =
                                            details.value(QStringLiteral("expiresAt")).doubleValue().value_or(0);
                                        if (binding.bindingId.isEmpty()) {
                                            attach.copy = petSendAttachFailedSentence;
                                            return done(attach);
                                        }
                                        // Remembered before done runs, so the next send on this
                                        // session can start from the cached binding.
                                        chat_.rememberBinding(session, binding);
                                        attach.attached = true;
                                        return done(attach);
                                    }
                                    if (state == QLatin1String("disabled")) {
                                        attach.reason = QStringLiteral("disabled");
                                        attach.copy = SessionChatState::threadsOffSentence;
                                        return done(attach);
                                    }
                                    // Any other state counts as a refusal, including an empty or
                                    // unknown one.
                                    attach.reason = lenient_fields::text(details, QStringLiteral("reason"));
                                    attach.copy = details.value(QStringLiteral("reasonCopy"))
                                                      .stringValue()
                                                      .value_or(petSendAttachFailedSentence);
                                    done(attach);
                                });
}

void PetSend::postPetTurn(const SessionChatPendingTurn& turn, std::function<void(const PetTurnOutcome&)> done) {
    // The prompt travels on standard input only: arguments show in process listings.
    petSendCall_ = runPetHelper(
        {QStringLiteral("session-chat-send"), QStringLiteral("--provider"), turn.provider,
         QStringLiteral("--thread-id"), turn.sessionId, QStringLiteral("--binding-id"), turn.bindingId,
         QStringLiteral("--epoch"), QString::number(turn.epoch), QStringLiteral("--bound-to"), turn.boundTo,
         QStringLiteral("--client-turn-id"), turn.clientTurnId},
        turn.prompt.toUtf8(), [done](const HelperResult& result) {
            if (result.wasCancelled()) return;
            // A helper failure settles as a plain failure with the flag false, so the text goes
            // back to the field.
            if (!result.succeeded())
                return done({PetTurnOutcome::Kind::settled, SessionSendPhase::failed(result.error().errorDescription()),
                             false, {}});
            done(postPetTurnOutcome(result.response().details));
        });
}

// Turns the server's answer into one of three outcomes: settled, park or reattach. The state is
// read first; the reason matters only when no known state matched. An answer with neither a known
// state nor a known reason ends as a failure.
PetSend::PetTurnOutcome PetSend::postPetTurnOutcome(const JSONObject& details) {
    const QString copy = lenient_fields::text(details, QStringLiteral("reasonCopy"));
    const QString state = lenient_fields::text(details, QStringLiteral("state"));
    const auto settled = [](SessionSendPhase phase, bool mayHaveLanded = false) {
        return PetTurnOutcome{PetTurnOutcome::Kind::settled, std::move(phase), mayHaveLanded, {}};
    };
    if (state == QLatin1String("completed")) {
        // The server's own text wins; the via field only chooses between the two default
        // sentences.
        if (!copy.isEmpty()) return settled(SessionSendPhase::landed(copy));
        const bool live = lenient_fields::text(details, QStringLiteral("via")) == QLatin1String("live");
        return settled(SessionSendPhase::landed(live ? QStringLiteral("Landed in the live session.")
                                                 : QStringLiteral("Sent.")));
    }
    if (state == QLatin1String("queued"))
        return settled(SessionSendPhase::queued(
            QStringLiteral("Sent. Kiv is opening the thread; the reply lands in its transcript.")));
    if (state == QLatin1String("disabled"))
        return settled(SessionSendPhase::failed(SessionChatState::threadsOffSentence));
    // Shown as a failure but flagged as possibly landed, which stops settlePetSend from putting
    // the text back in the field, where a second Return could send it twice.
    if (state == QLatin1String("ambiguous"))
        return settled(SessionSendPhase::failed(copy.isEmpty() ? petSendAmbiguousSentence : copy), true);
    const QString reason = lenient_fields::text(details, QStringLiteral("reason"));
    // Tested before the queueable reasons, so a reason in both sets would re-attach rather than
    // park.
    if (SessionChatState::chatReattachReasons().contains(reason))
        return {PetTurnOutcome::Kind::reattach, SessionSendPhase::idle(), false, {}};
    if (SessionQueueTexts::queueableReasons().contains(reason))
        return {PetTurnOutcome::Kind::park, SessionSendPhase::idle(), false, copy};
    return settled(SessionSendPhase::failed(copy.isEmpty() ? QStringLiteral("The message was refused.") : copy));
}

// Parks a message the server has just refused as busy. If the thread is free by then, the send
// fails with the refusal text instead of posting again, so a session that flips between busy and
// free cannot keep the send going round.
void PetSend::parkAfterRefusal(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt,
                                const QString& copy) {
    parkPetSend(session, clientTurnId, prompt, [this, session, copy] {
        settlePetSend(session,
                      SessionSendPhase::failed(copy.isEmpty() ? QStringLiteral("The session was busy. Try again.") : copy));
    });
}

// The park is held in petSendCall_ like the other steps, so cancelSendCall stops it too. Parked
// and failed settle the card here; only a free thread goes to whenThreadFree, which then has to
// settle the send or carry it on.
void PetSend::parkPetSend(const ClaudeSession& session, const QString& clientTurnId, const QString& prompt,
                          std::function<void()> whenThreadFree) {
    petSendCall_ = chat_.queueOperations().parkTurn(
        session, clientTurnId, prompt, &pet_,
        [this, session, whenThreadFree = std::move(whenThreadFree)](const QueueParkResult& parked) {
            switch (parked.kind) {
            case QueueParkResult::Kind::parked:
                return settlePetSend(session, parked.phase);
            case QueueParkResult::Kind::failed:
                return settlePetSend(session, SessionSendPhase::failed(parked.message));
            case QueueParkResult::Kind::threadFree:
                return whenThreadFree();
            }
        });
}

// Last step of a send. If the card still shows the session, the phase goes on the card; if not,
// the result becomes a notice over the pet, and the card's own fields are left to whatever it
// shows now.
void PetSend::settlePetSend(const ClaudeSession& session, const SessionSendPhase& phase, bool mayHaveLanded) {
    if (!card_.isPetComposeTarget(session)) {
        if (const std::optional<QString> line = phase.statusLine();
            line && phase.kind() != SessionSendPhase::Kind::idle && !phase.isSending())
            pet_.notices.setPetNotice(session.title() + QStringLiteral(": ") + *line);
        // Resets a phase left on sending only if no card is open. With the card open on another
        // session, the phase may belong to that session's send.
        if (card_.petSendPhase->isSending() && !card_.petComposeTarget.get()) {
            setPetSendPhase(SessionSendPhase::idle());
            card_.petSentText.set(std::nullopt);
        }
        return;
    }
    setPetSendPhase(phase, mayHaveLanded);
    if (phase.accepted()) {
        // The draft was emptied when the send began: whatever it holds now was typed since, and stays.
        card_.petComposeHint.set(std::nullopt);
        // The queue and the session list are both fetched again, as the accepted message may have
        // changed either, and then the timer that closes the card starts.
        pet_.queue.loadPetQueue();
        pet_.poll.loadPetSessions();
        armPetComposeClose(session);
        return;
    }
    // A message that may have landed keeps petSentText and leaves the field as it is. Only a
    // certain failure goes on to give the text back.
    if (phase.kind() != SessionSendPhase::Kind::failed || mayHaveLanded) return;
    // The text returns only to an empty field. If something was typed during the send, that stays
    // and the sent text is dropped.
    if (card_.petComposeDraft->trimmed().isEmpty() && card_.petSentText.get())
        card_.petComposeDraft.set(*card_.petSentText.get());
    card_.petSentText.set(std::nullopt);
}

void PetSend::armPetComposeClose(const ClaudeSession& session) {
    petComposeCloseTask_.cancel();
    petComposeCloseTask_ = services_.timers.schedule(SessionSendPhase::settleSeconds, &pet_, [this, session] {
        // Checked again when the timer fires, because the card may by then show another session or
        // be sending a new message.
        if (!card_.isPetComposeTarget(session) || card_.petSendPhase->isSending()) return;
        // Text typed after the accepted send is the next message in the making: the card stays.
        if (!card_.petComposeDraft->trimmed().isEmpty()) return;
        emit acceptedSendShown();
    });
}

// Gives a replacement's text back to the field, or stores it by session id when the card has moved
// on; a later text for the same session overwrites the stored one. petSentText is cleared so that
// settlePetSend does not restore the text a second time.
void PetSend::returnPetPrompt(const ClaudeSession& session, const QString& prompt) {
    if (!card_.isPetComposeTarget(session)) {
        // The card closed meanwhile: the text waits for the card's next opening on this session.
        petReturnedDrafts_.insert(session.id, prompt);
        return;
    }
    card_.petComposeDraft.set(prompt);
    card_.petSentText.set(std::nullopt);
}

// Replaces a waiting message in two steps: cancel the old one, then park the new text. The second
// step runs only after a confirmed cancel, so the old and new text are never both queued by this
// path.
void PetSend::performPetReplace(const ClaudeSession& session, const QueuedSessionTurn& turn, const QString& prompt) {
    // Counts the other waiting turns before the cancel, wherever they stand, as the new message is
    // parked after them. With three waiting, one of them being edited, ahead is 2 and the card
    // says "now 3 in line"; with only the edited one waiting, ahead is 0 and no place is named.
    qint64 ahead = 0;
    for (const QueuedSessionTurn& queued : card_.petQueuedTurns.get())
        ahead += queued.isWaiting() && queued.clientTurnId != turn.clientTurnId ? 1 : 0;
    // Checks the target first, because a card opened on another session meanwhile may hold an edit
    // of its own.
    const auto leaveEdit = [this, session] {
        if (!card_.isPetComposeTarget(session)) return;
        card_.petEditingTurn.set(std::nullopt);
        card_.setPetDraftBeforeEdit(QString());
    };
    petSendCall_ = chat_.queueOperations().cancelQueuedTurn(
        session, turn, &pet_, [this, session, prompt, ahead, leaveEdit](const QueueCancelResult& cancelled) {
            switch (cancelled.kind) {
            case QueueCancelResult::Kind::unavailable:
                // The old message still waits: the edit stays, to try again or leave with Escape.
                returnPetPrompt(session, prompt);
                // The text was put back before settling: with petEditingTurn still set, the next
                // Return tries the same replacement again.
                return settlePetSend(session, SessionSendPhase::failed(cancelled.message));
            case QueueCancelResult::Kind::alreadyDelivering:
            case QueueCancelResult::Kind::unknown:
                // The old message can no longer be replaced, so the edit ends and the new text
                // goes back to the field. With petEditingTurn cleared, the next Return sends it as
                // a new message.
                leaveEdit();
                returnPetPrompt(session, prompt);
                settlePetSend(session, SessionSendPhase::failed(petSendTooLateSentence));
                // The shown list still has the turn as it was before the cancel, so it is fetched
                // again.
                return pet_.queue.loadPetQueue();
            case QueueCancelResult::Kind::cancelled:
                break;
            }
            // The old message is gone from here on, so the edit ends before the park and not after
            // its answer.
            leaveEdit();
            // A fresh client turn id, since this is a new message and not a repeat of the
            // cancelled one.
            petSendCall_ = chat_.queueOperations().parkTurn(
                session, newClientTurnId(), prompt, &pet_,
                [this, session, prompt, ahead](const QueueParkResult& parked) {
                    switch (parked.kind) {
                    case QueueParkResult::Kind::parked:
                        return settlePetSend(
                            session, SessionSendPhase::queued(
                                         ahead == 0 ? QStringLiteral("Replaced. It lands when this turn ends.")
                                                    : QStringLiteral("Replaced, now ") + QString::number(ahead + 1) +
                                                          QStringLiteral(" in line. It lands when this turn ends.")));
                    case QueueParkResult::Kind::failed:
                        // Neither text is queued now, so the new one is given back, and the
                        // sentence says that the old message is gone too.
                        returnPetPrompt(session, prompt);
                        return settlePetSend(
                            session,
                            SessionSendPhase::failed(
                                QStringLiteral("The old message was cancelled, but the new one was not queued: ") +
                                parked.message));
                    case QueueParkResult::Kind::threadFree:
                        // The running turn ended in between, so there is nothing to wait behind.
                        // The reason is cleared first, or performPetSend would try to park once
                        // more before posting.
                        card_.setPetComposeParkReason(std::nullopt);
                        return performPetSend(session, prompt);
                    }
                });
        });
}
