#pragma once
// The control panel's disruptive actions that ask the user first: a control only requests one of
// these, and the panel's dialogs say what happens and run it once confirmed.

enum class PanelConfirmation {
    legacyRestart,              // restart a server managed in place that is not safe to restart
    installManaged,             // replace a legacy server with a managed installation
    clearStrandedVideoUploads,  // drop video uploads that stopped half-way
    recoverAllOrphans,          // recover every recoverable unsaved capture
    saveAllStranded,            // save every still-open capture that can be saved
};
