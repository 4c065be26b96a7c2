#pragma once
// Every dialog of the control panel: while which state it is shown, what it says, what each of its
// buttons does, and what closing it clears. The controls that raise a dialog only set its flag (or
// the model sets a pending item); everything else about the dialog is decided here.

#include <QList>
#include <QString>

#include "controller/controller_model.h"
#include "design/cards/kiv_confirm.h"
#include "panel/state/control_panel_state.h"

enum class PanelDialog {
    // The model's error, in the surface where the user acted (see AlertSurfaces).
    errorAlert,
    meetingsLibrary,
    fenceRelease,
    legacyRestart,
    installManaged,
    installAppUpdate,
    guidedSetupTier,
    clearStrandedVideoUploads,
    resetMessageCount,
    recoverAllOrphans,
    saveAllStranded,
    // The two guards of a change of the pet's figure, above every other dialog: a gallery
    // character, then, outermost, a built-in one.
    openPetsFigure,
    bundledCharacter,
};

struct PanelDialogContent {
    QString title;
    QString message;
    QList<KivConfirmAction> actions;
};

class PanelDialogs {
public:
    PanelDialogs(ControllerModel& model, ControlPanelState& state);

    // The in-window dialogs in the order they are stacked: a later one is drawn above an earlier
    // one when both are shown; the error is outermost, since it answers what the user just did.
    static const QList<PanelDialog>& confirmations();

    // The dialog's source is set: its flag, the model's error or guidance, or a pending fence.
    bool isPresented(PanelDialog dialog) const;
    // What closing the dialog in any way does: the source is cleared (for the fence, the pending
    // release is cancelled). The buttons' own actions come after this.
    void dismiss(PanelDialog dialog);
    // The texts and buttons as they read now. The fence dialog's "Release" keeps the fence pending
    // at this moment, because closing the dialog clears it before the button's action runs.
    PanelDialogContent content(PanelDialog dialog) const;

private:
    Published<bool>* flag(PanelDialog dialog) const;
    QList<KivConfirmAction> fenceConfirmActions() const;
    PanelDialogContent openPetsFigureContent() const;
    PanelDialogContent bundledCharacterContent() const;

    ControllerModel& model_;
    ControlPanelState& state_;
};
