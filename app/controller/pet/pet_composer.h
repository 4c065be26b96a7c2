#pragma once
// The pet's message card: which sessions it may write to, opening it on a session with the probe
// that asks whether the session can take a message now, and the ways it closes, over the card's
// members (PetMessageCardState) and the chat's binding cache and gate. A send in flight keeps the
// card from opening on another session; answers apply only while their session is the target. Main thread
// only.

#include "controller/core/controller_services.h"
#include "helper_client/helper_call.h"
#include "models/sessions/claude_session.h"
#include "models/json/json_value.h"

class PetMessageCardState;
class PetState;
class SessionChatState;

class PetComposer final {
public:
    PetComposer(PetState& pet, const ControllerServices& services, SessionChatState& chat,
                PetMessageCardState& card);
    ~PetComposer();
    PetComposer(const PetComposer&) = delete;
    PetComposer& operator=(const PetComposer&) = delete;

    bool canMessagePetSession(const ClaudeSession& session) const;
    void openPetComposer(const ClaudeSession& session);
    void escapePetComposer();
    void closePetComposer();
    // A click outside closes the card only when it hides no draft and no send.
    bool petComposerYieldsToOutsideClick() const;

private:
    void probePetComposeTarget(const ClaudeSession& session);
    void applyPetComposeProbe(const ClaudeSession& session, const JSONObject& details);

    PetState& pet_;
    const ControllerServices& services_;
    SessionChatState& chat_;
    PetMessageCardState& card_;
    HelperCall petComposeProbeCall_;
};
