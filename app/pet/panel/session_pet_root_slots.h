#pragma once
// The pieces the pet's root places: its two lists, the ledger slot under the sprite and the
// message card, each opening a session in the Activity window or, through the jump, in the
// application the session runs in.

#include <memory>

#include "pet/panel/session_pet_root.h"
#include "pet/views/rows/pet_row_hover.h"

// `hover` lives as long as the panel, so the row under the pointer keeps its buttons while the
// presenter replaces one root with the next.
PetRootSlots sessionPetRootSlots(ControllerModel& model, SessionPetPresenter& presenter,
                                 std::shared_ptr<PetRowHover> hover);
