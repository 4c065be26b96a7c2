// The pet card's queue of waiting messages for its target session: loading and refreshing it while
// it holds any, cancelling one, unfolding one and editing one (the send then replaces it).
#include "controller/pet/pet_queue.h"

#include "controller/pet/pet_message_card_state.h"
#include "controller/pet/pet_state.h"
#include "controller/sessions/session_chat_state.h"
#include "controller/sessions/session_queue_texts.h"

// Only references are kept, so the pet, services, chat and card must outlive this object. Nothing
// loads until loadPetQueue is called.
PetQueue::PetQueue(PetState& pet, const ControllerServices& services, SessionChatState& chat,
                   PetMessageCardState& card)
    : pet_(pet), services_(services), chat_(chat), card_(card) {}

PetQueue::~PetQueue() {
    petQueueTask_.cancel();
    petQueueTicker_.cancel();
}

// Fetches the target session's queue and replaces the card's list with the answer. A fetch still
// out is cancelled first, so an older answer cannot overwrite a newer one. Without a target
// nothing happens, and the list and timer stay as they are.
void PetQueue::loadPetQueue() {
    const std::optional<ClaudeSession> target = card_.petComposeTarget.get();
    if (!target) return;
    petQueueTask_.cancel();
    const ClaudeSession session = *target;
    petQueueTask_ = chat_.queueOperations().fetchQueuedTurns(
        session, &pet_, [this, session](const std::optional<QList<QueuedSessionTurn>>& listed) {
            // A failed list changes nothing and ends the refresh chain.
            if (!listed || !card_.isPetComposeTarget(session)) return;
            // Two sets come out of one answer: the turns to show, and the ids of all listed turns.
            // With three listed and one that does not show in the queue, shown holds two and named
            // holds three.
            QList<QueuedSessionTurn> shown;
            QSet<QString> named;
            for (const QueuedSessionTurn& turn : *listed) {
                named.insert(turn.clientTurnId);
                if (turn.showsInQueue()) shown.append(turn);
            }
            card_.petQueuedTurns.set(shown);
            // The ledger is pruned against every listed id, not just the shown ones, so a hidden
            // turn still counts as listed.
            chat_.queueOperations().pruneQueuedPromptLedger(session, named);
            // Must follow the set above, because the ticker looks at petQueuedTurns to decide
            // whether to run again.
            armPetQueueTicker();
        });
}

void PetQueue::followPoll(const QList<ClaudeSession>& sessions) {
    if (const std::optional<ClaudeSession>& target = card_.petComposeTarget.get()) {
        for (const ClaudeSession& row : sessions) {
            if (row.id != target->id) continue;
            const QList<QueuedSessionTurn>& shown = card_.petQueuedTurns.get();
            // Just the waiting turns are compared, since the shown list can hold others too. Two
            // waiting and one not waiting match a row that says 2; a row that says 3 starts a
            // reload.
            if (std::count_if(shown.begin(), shown.end(), [](const QueuedSessionTurn& turn) {
                    return turn.isWaiting();
                }) != row.queuedTurns)
                loadPetQueue();
            break;
        }
    }
}

// Sets one timer, not a repeating one: each successful load arms the next. The old timer is
// dropped first, so loads from other causes do not start a second chain, and an empty queue or a
// closed card ends it.
void PetQueue::armPetQueueTicker() {
    petQueueTicker_.cancel();
    petQueueTicker_ = TimerHandle();
    if (card_.petQueuedTurns->isEmpty() || !card_.petComposeTarget.get()) return;
    petQueueTicker_ = services_.timers.schedule(PetState::petQueueTickerSeconds, &pet_, [this] { loadPetQueue(); });
}

// The fetch and the timer are stopped before the members are emptied, so neither can fill the card
// again. An edit in progress and the draft are not touched here.
void PetQueue::clearPetQueue() {
    petQueueTask_.cancel();
    petQueueTask_ = HelperCall();
    petQueueTicker_.cancel();
    petQueueTicker_ = TimerHandle();
    card_.petQueuedTurns.set({});
    card_.petQueueNote.set(std::nullopt);
    card_.petExpandedTurnID.set(std::nullopt);
}

void PetQueue::cancelPetQueuedTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> target = card_.petComposeTarget.get();
    if (!target || !turn.cancellable()) return;
    card_.petQueueNote.set(std::nullopt);
    const ClaudeSession session = *target;
    // Not kept: two quick cancels run side by side, each with its own note and reload.
    chat_.queueOperations().cancelQueuedTurn(session, turn, &pet_, [this, session](const QueueCancelResult& result) {
        // clearPetQueue cannot stop this call, so the answer may arrive when the card is closed or
        // on another session; its note must not appear there.
        if (!card_.isPetComposeTarget(session)) return;
        card_.petQueueNote.set(SessionQueueOperations::queueCancelCopy(result));
        // Both reloads run whatever the cancel answered, so the list and the poll's counts follow
        // the server even after a refusal.
        loadPetQueue();
        pet_.poll.loadPetSessions();
    });
}

// One id is held, so at most one turn is unfolded: opening a second folds the first, and toggling
// the open one folds it.
void PetQueue::togglePetExpandedTurn(const QueuedSessionTurn& turn) {
    const bool unfolded = card_.petExpandedTurnID.get() == turn.clientTurnId;
    card_.petExpandedTurnID.set(unfolded ? std::nullopt : std::optional<QString>(turn.clientTurnId));
}

void PetQueue::beginEditingPetTurn(const QueuedSessionTurn& turn) {
    const std::optional<ClaudeSession> target = card_.petComposeTarget.get();
    if (!target || !turn.cancellable()) return;
    // A second edit keeps the draft saved before the first.
    if (!card_.petEditingTurn.get()) card_.setPetDraftBeforeEdit(card_.petComposeDraft.get());
    SessionQueueOperations& queue = chat_.queueOperations();
    // While this is set, sendPetMessage replaces the waiting turn instead of sending a new
    // message.
    card_.petEditingTurn.set(turn);
    card_.petComposeDraft.set(queue.queuedTurnText(*target, turn));
    card_.petExpandedTurnID.set(std::nullopt);
    card_.petQueueNote.set(std::nullopt);
    card_.petComposeHint.set(queue.queuedTurnHasFullText(*target, turn)
                                 ? QStringLiteral("Editing a queued message. Return replaces it; Escape keeps it as "
                                                  "it was.")
                                 : QStringLiteral("Editing a queued message. Only its first 80 characters are on "
                                                  "this computer (it was queued from the glasses or phone); Return "
                                                  "replaces the whole message with what is in the field."));
}

void PetQueue::cancelEditingPetTurn() {
    if (!card_.petEditingTurn.get()) return;
    card_.petEditingTurn.set(std::nullopt);
    // The saved draft is put back before it is cleared. Whatever was typed during the edit is
    // discarded.
    card_.petComposeDraft.set(card_.petDraftBeforeEdit());
    card_.setPetDraftBeforeEdit(QString());
    const std::optional<ClaudeSession> target = card_.petComposeTarget.get();
    // The edit took over the hint line. If the session was found mid-turn, the parking hint
    // returns; otherwise the line is emptied.
    card_.petComposeHint.set(card_.petComposeParkReason() && target
                                 ? std::optional<QString>(SessionQueueTexts::parkHint(*target))
                                 : std::nullopt);
}
