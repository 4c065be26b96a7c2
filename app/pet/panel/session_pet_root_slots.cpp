// Building the root's pieces over the model the root shows.
#include "pet/panel/session_pet_root_slots.h"

#include "pet/panel/session_pet_presenter.h"
#include "pet/views/card/pet_message_card.h"
#include "pet/views/rows/pet_finished_list.h"
#include "pet/views/rows/pet_ledger_slot.h"
#include "pet/views/rows/pet_session_list.h"

// The factories run later, whenever a root lacks a piece, and hold the model and presenter by
// reference, so both must outlive the returned slots. Each list factory keeps its own share of the
// hover state, which the views receive as a plain reference.
PetRootSlots sessionPetRootSlots(ControllerModel& model, SessionPetPresenter& presenter,
                                 std::shared_ptr<PetRowHover> hover) {
    const PetViewActions actions{[&presenter](const ClaudeSession& session) { presenter.openInControl(session); },
                                 [&model](const ClaudeSession& session) { model.pet().jumps.openSessionInPlatform(session); }};
    PetRootSlots pieces;
    pieces.sessionList = [&model, hover, actions](SessionPetRoot&) -> QWidget* {
        return new PetSessionListView(model, *hover, actions);
    };
    pieces.finishedList = [&model, hover, actions](SessionPetRoot&) -> QWidget* {
        return new PetFinishedListView(model, *hover, actions);
    };
    pieces.ledgerSlot = [&model, actions](SessionPetRoot& root) -> QWidget* {
        // Asks the root at the time of the call, so the pills follow the current facts instead of
        // those at building time.
        return new PetLedgerSlotView(model, actions, [&root] { return root.showPills(); });
    };
    pieces.composerCard = [&model, actions](SessionPetRoot& root, const ClaudeSession&) -> QWidget* {
        // The session argument is not needed, as the card works from the model.
        auto* card = new PetMessageCard(model, actions.openInControl);
        card->setFocusReport([&root](bool focused) { root.setComposerFocused(focused); });
        return card;
    };
    pieces.openInPlatform = actions.openInPlatform;
    return pieces;
}
