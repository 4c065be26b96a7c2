#pragma once
// What the pet's lists and ledger ask of the world beyond the model: opening a session in the
// Activity window (the presenter's openInControl) and in the application that runs it (the
// jump). A list without the jump offers no such action and opens the session view on a click.

#include <functional>

#include "controller/controller_model.h"
#include "design/look/kiv_motion.h"
#include "models/sessions/claude_session.h"

struct PetViewActions {
    std::function<void(const ClaudeSession&)> openInControl;
    std::function<void(const ClaudeSession&)> openInPlatform;
};

// The system's reduce-motion setting or the user's "No motion".
inline bool petViewsReduceMotion(const PetState& pet) {
    return PetMotions::reducesMotion(KivMotion::reduceMotion(), pet.petMotion());
}
