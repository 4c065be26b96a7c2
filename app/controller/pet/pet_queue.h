#pragma once
// The pet card's queue of waiting messages for its target session: loaded on opening, after a
// settled send and when a poll counts differently, refreshed every 15 s while it holds any;
// cancelling one, unfolding one and editing one (the send then replaces it), over the card's members
// (PetMessageCardState) and the queue operations it shares with the chat. Main thread only.

#include <QList>

#include "controller/core/controller_services.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/sessions/queued_session_turn.h"

class PetMessageCardState;
class PetState;
class SessionChatState;

class PetQueue final {
public:
    PetQueue(PetState& pet, const ControllerServices& services, SessionChatState& chat,
             PetMessageCardState& card);
    ~PetQueue();
    PetQueue(const PetQueue&) = delete;
    PetQueue& operator=(const PetQueue&) = delete;

    void loadPetQueue();
    void clearPetQueue();
    // Loads the queue again when a poll counts the card's session's waiting messages otherwise.
    void followPoll(const QList<ClaudeSession>& sessions);
    void cancelPetQueuedTurn(const QueuedSessionTurn& turn);
    void togglePetExpandedTurn(const QueuedSessionTurn& turn);
    void beginEditingPetTurn(const QueuedSessionTurn& turn);
    // Leaves the edit with the draft from before it; the waiting message stays as it was.
    void cancelEditingPetTurn();

private:
    void armPetQueueTicker();

    PetState& pet_;
    const ControllerServices& services_;
    SessionChatState& chat_;
    PetMessageCardState& card_;
    HelperCall petQueueTask_;
    TimerHandle petQueueTicker_;
};
