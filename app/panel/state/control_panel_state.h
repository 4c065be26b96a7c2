#pragma once
// The control panel's own state, which lives as long as the panel and is never saved: the flags
// with which its controls ask for a confirmation, and the drafts of the settings being edited.
// Every section of the panel reads and writes this one object; a change re-renders them.

#include <optional>

#include "controller/core/model_state.h"
#include "pet_sprites/open_pets_catalog_row.h"
#include "pet_sprites/pet_sprite_store.h"
#include "panel/state/panel_confirmation.h"
#include "panel/state/settings_drafts.h"

class ControlPanelState final : public ModelState {
public:
    using ModelState::ModelState;

    // Each raises its confirmation dialog; only the raising control sets one, only the dialog
    // clears it.
    Published<bool> confirmLegacyRestart{*this, false};
    Published<bool> confirmInstallManaged{*this, false};
    Published<bool> confirmInstallAppUpdate{*this, false};
    Published<bool> showGuidedSetupTier{*this, false};
    Published<bool> confirmClearStrandedVideoUploads{*this, false};
    Published<bool> confirmResetMessageCount{*this, false};
    Published<bool> confirmRecoverAllOrphans{*this, false};
    Published<bool> confirmSaveAllStranded{*this, false};

    Published<SettingsDrafts> drafts{*this, SettingsDrafts{}};

    // The session pet card: its groups' expansion and the character gallery's search.
    Published<QString> openPetsQuery{*this, QString()};
    Published<bool> petSettingsExpanded{*this, false};
    Published<bool> petStateSpritesExpanded{*this, false};
    Published<bool> petCharactersExpanded{*this, false};
    // A gallery tile stores its character here and then raises the confirmation; only a confirmed
    // choice changes the pet's figure, and either button clears the pick.
    Published<bool> confirmOpenPetsSprite{*this, false};
    Published<bool> confirmBundledCharacter{*this, false};
    Published<std::optional<OpenPetsCatalogRow>> pendingOpenPetsRow{*this, std::nullopt};
    Published<std::optional<BundledPetCharacter>> pendingBundledCharacter{*this, std::nullopt};
    void pickOpenPetsRow(const OpenPetsCatalogRow& row);
    void pickBundledCharacter(const BundledPetCharacter& character);

    // Raises the flag of the confirmation a section's control asked for.
    void ask(PanelConfirmation confirmation);
};
