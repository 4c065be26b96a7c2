#pragma once
// Idle sessions the user dropped from the pet's list, stored as id-to-update-stamp pairs. Main
// thread only.

#include "controller/core/controller_services.h"
#include "models/sessions/claude_session.h"

class PetState;

class PetDismissalActions final {
public:
    PetDismissalActions(PetState& pet, const ControllerServices& services);
    PetDismissalActions(const PetDismissalActions&) = delete;
    PetDismissalActions& operator=(const PetDismissalActions&) = delete;

    void loadPetDismissals();
    void savePetDismissals();
    bool canDismissPetSession(const ClaudeSession& session) const;
    void dismissPetSession(const ClaudeSession& session);
    void restorePetDismissals();

private:
    PetState& pet_;
    const ControllerServices& services_;
};
