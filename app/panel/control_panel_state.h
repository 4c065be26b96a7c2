#pragma once
// The control panel's own state, which lives as long as the panel and is never saved: the flags
// with which its controls ask for a confirmation, and the drafts of the settings being edited.
// Every section of the panel reads and writes this one object; a change re-renders them.

#include "controller/model_state.h"
#include "panel/panel_confirmation.h"
#include "panel/settings_drafts.h"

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

    // Raises the flag of the confirmation a section's control asked for.
    void ask(PanelConfirmation confirmation);
};
