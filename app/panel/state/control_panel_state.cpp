// Which flag each requested confirmation raises.
#include "panel/state/control_panel_state.h"

// Turns a request for a confirmation, or a pick in the character gallery, into published state for
// the panel's dialogs, and runs none of the actions itself.
void ControlPanelState::ask(PanelConfirmation confirmation) {
    // There is no default case, so a new PanelConfirmation value raises nothing until it gets its
    // own case.
    switch (confirmation) {
        case PanelConfirmation::legacyRestart:
            confirmLegacyRestart.set(true);
            return;
        case PanelConfirmation::installManaged:
            confirmInstallManaged.set(true);
            return;
        case PanelConfirmation::clearStrandedVideoUploads:
            confirmClearStrandedVideoUploads.set(true);
            return;
        case PanelConfirmation::recoverAllOrphans:
            confirmRecoverAllOrphans.set(true);
            return;
        case PanelConfirmation::saveAllStranded:
            confirmSaveAllStranded.set(true);
            return;
    }
}

void ControlPanelState::pickOpenPetsRow(const OpenPetsCatalogRow& row) {
    // Stored before the flag is raised, so whatever reacts to the flag already finds the picked
    // row.
    pendingOpenPetsRow.set(row);
    confirmOpenPetsSprite.set(true);
}

void ControlPanelState::pickBundledCharacter(const BundledPetCharacter& character) {
    pendingBundledCharacter.set(character);
    confirmBundledCharacter.set(true);
}
