// The pet's message card: which sessions it may write to, opening it on a session with the probe
// that asks whether the session can take a message now, and the ways it closes.
#include "controller/pet/pet_composer.h"

#include "controller/pet/pet_message_card_state.h"
#include "controller/pet/pet_state.h"
#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_queue_texts.h"
#include "models/json/lenient_fields.h"

namespace {

// Shown as the blocked phase when the probe answers that the route is absent.
const QString petComposeRouteAbsentSentence = QStringLiteral("Update the Kiv server to message a session from here.");
// The fallback for a refusal that brings no sentence of its own.
const QString petComposeUnreachableSentence = QStringLiteral("Kiv cannot reach this session right now.");

}  // namespace

PetComposer::PetComposer(PetState& pet, const ControllerServices& services, SessionChatState& chat,
                         PetMessageCardState& card)
    : pet_(pet), services_(services), chat_(chat), card_(card) {}

// The probe's callback captures this object but is tied to the pet state, so it has to be
// cancelled before this object goes.
PetComposer::~PetComposer() { petComposeProbeCall_.cancel(); }

// The gate answers with a message when it refuses, so no message means the session can be written
// to. Scheduled jobs are refused before it is asked.
bool PetComposer::canMessagePetSession(const ClaudeSession& session) const {
    return !session.isScheduledJob() && !chat_.sessionChatGateMessage(session);
}

// Opening on the session already shown keeps its draft and any send in flight; opening on another
// starts the card afresh. Both then reload the queue, fold the other pet lists and probe again.
void PetComposer::openPetComposer(const ClaudeSession& session) {
    pet_.send.cancelComposeClose();
    petComposeProbeCall_.cancel();
    const bool sameTarget = card_.isPetComposeTarget(session);
    const bool sending = card_.petSendPhase->isSending();
    // A send in flight holds the card on its own session: the target, draft and phase stay as they
    // are.
    if (sending && !sameTarget) return;
    card_.setPetComposeParkReason(std::nullopt);
    if (sameTarget) {
        if (!sending) pet_.send.setPetSendPhase(SessionSendPhase::idle());
    } else {
        card_.petEditingTurn.set(std::nullopt);
        card_.setPetDraftBeforeEdit(QString());
        card_.petExpandedTurnID.set(std::nullopt);
        // The draft of the session left behind is replaced by whatever the send part holds for the
        // new one.
        card_.petComposeDraft.set(pet_.send.takeReturnedDraft(session.id));
        card_.petSentText.set(std::nullopt);
        pet_.send.setPetSendPhase(SessionSendPhase::idle());
        card_.petComposeHint.set(std::nullopt);
    }
    // The target is set before the probe starts, because an answer for a session that is not the
    // target is dropped.
    card_.petComposeTarget.set(session);
    pet_.petFocusID.set(session.id);
    pet_.queue.clearPetQueue();
    pet_.queue.loadPetQueue();
    pet_.petExpanded.set(false);
    pet_.petCompletionsExpanded.set(false);
    probePetComposeTarget(session);
}

// The callback keeps its own copy of the session, to check on arrival that the card still shows
// it. The opener cancels the earlier probe first, so one answer at most is awaited.
void PetComposer::probePetComposeTarget(const ClaudeSession& session) {
    HelperRequest request({QStringLiteral("session-chat-attachability"), QStringLiteral("--provider"), session.provider,
                         QStringLiteral("--thread-id"), session.sessionId}, PetState::petComposeProbeTimeout);
    petComposeProbeCall_ = services_.helper.run(request, &pet_, [this, session](const HelperResult& result) {
        // A failed probe says nothing: the send finds out for itself.
        if (!result.succeeded() || !card_.isPetComposeTarget(session)) return;
        applyPetComposeProbe(session, result.response().details);
    });
}

// The answers are tried in order: route absent, attachable, a reason that allows queueing, then a
// plain refusal. The first match decides.
void PetComposer::applyPetComposeProbe(const ClaudeSession& session, const JSONObject& details) {
    // A block never replaces a send in flight: "sending" is what keeps a second send, and the card
    // on another session, from starting before this one settles; the send reports its own outcome.
    const auto block = [this](const QString& line) {
        if (!card_.petSendPhase->isSending()) pet_.send.setPetSendPhase(SessionSendPhase::blocked(line));
    };
    if (lenient_fields::text(details, QStringLiteral("state")) == QLatin1String("route_absent")) {
        block(petComposeRouteAbsentSentence);
        return;
    }
    const auto attachableValue = details.constFind(QStringLiteral("attachable"));
    // A missing or non-boolean value counts as not attachable, so an incomplete answer never opens
    // the way by itself.
    const bool attachable = attachableValue != details.constEnd() && attachableValue->boolValue().value_or(false);
    const QString reason = lenient_fields::text(details, QStringLiteral("reason"));
    const QString reasonCopy = lenient_fields::text(details, QStringLiteral("reasonCopy"));
    const auto ownerValue = details.constFind(QStringLiteral("ownerCount"));
    const qint64 owners = ownerValue == details.constEnd() ? 0 : ownerValue->intValue().value_or(0);
    if (attachable) {
        // Owners only add a hint and do not block. An attachable session with an owner count of 2
        // gets the hint; with 0, or no count, the card stays as it is.
        if (owners > 0)
            card_.petComposeHint.set(
                session.provider == QLatin1String("claude")
                    ? QStringLiteral("Open in another app. If Kiv cannot hand it to the live window, the reply "
                                     "lands in the transcript.")
                    : QStringLiteral("Open in another app. The reply lands in the transcript, not that window."));
        return;
    }
    // Such a session cannot take the message now but can have it queued, so the reason is kept and
    // a hint shown instead of blocking the card.
    if (SessionQueueTexts::queueableReasons().contains(reason)) {
        card_.setPetComposeParkReason(reason);
        card_.petComposeHint.set(SessionQueueTexts::parkHint(session));
        return;
    }
    block(reasonCopy.isEmpty() ? petComposeUnreachableSentence : reasonCopy);
}

void PetComposer::escapePetComposer() {
    // Escape first leaves an edit of a waiting message, giving back the draft it replaced.
    if (card_.petEditingTurn.get()) return pet_.queue.cancelEditingPetTurn();
    closePetComposer();
}

// The probe is cancelled and the target cleared whatever the phase, so a late answer cannot touch
// the closed card.
void PetComposer::closePetComposer() {
    card_.petEditingTurn.set(std::nullopt);
    card_.setPetDraftBeforeEdit(QString());
    card_.petExpandedTurnID.set(std::nullopt);
    pet_.send.cancelComposeClose();
    petComposeProbeCall_.cancel();
    card_.petComposeTarget.set(std::nullopt);
    card_.petComposeHint.set(std::nullopt);
    card_.setPetComposeParkReason(std::nullopt);
    pet_.queue.clearPetQueue();
    // During a send the phase, draft and sent text stay, since the send has yet to settle; the
    // phase also keeps the card from opening on another session meanwhile.
    if (!card_.petSendPhase->isSending()) {
        pet_.send.setPetSendPhase(SessionSendPhase::idle());
        card_.petComposeDraft.set(QString());
        card_.petSentText.set(std::nullopt);
    }
}

// A draft of spaces counts as empty and lets the click close the card, while "hi" keeps it open.
// With no target there is nothing to yield.
bool PetComposer::petComposerYieldsToOutsideClick() const {
    return card_.petComposeTarget.get() && !card_.petSendPhase->isSending() &&
           card_.petComposeDraft->trimmed().isEmpty();
}
