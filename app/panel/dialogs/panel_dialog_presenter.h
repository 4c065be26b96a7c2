#pragma once
// Shows the control panel's dialogs while their sources are set: an in-window confirmation over
// its own layer of the panel for each, the model's error among them while the panel is the
// surface that shows it (AlertSurfaces). A dialog the user closes clears its source; a source
// the model clears closes its dialog, and an error shown elsewhere leaves the panel's alone.

#include <QList>
#include <QMap>
#include <QObject>
#include <optional>

#include "controller/controller_model.h"
#include "design/cards/kiv_confirm.h"
#include "panel/state/control_panel_state.h"
#include "panel/dialogs/panel_dialogs.h"

class PanelDialogPresenter : public QObject {
    Q_OBJECT
public:
    // `layers` holds one view per confirmation, each around the previous one, so that a later
    // confirmation covers an earlier one; `surface` is the panel, one of the surfaces the
    // model's error may show in.
    PanelDialogPresenter(ControllerModel& model, ControlPanelState& state, const QMap<PanelDialog, QWidget*>& layers,
                         QWidget* surface);

    KivConfirm* confirmation(PanelDialog dialog) const { return confirmations_.value(dialog); }

private:
    void render();
    void renderConfirmation(PanelDialog dialog);
    // The dialog's source is set and, for the error, this panel is where it shows.
    bool presentedHere(PanelDialog dialog) const;
    void closedByUser(PanelDialog dialog);

    ControllerModel& model_;
    PanelDialogs dialogs_;
    QMap<PanelDialog, KivConfirm*> confirmations_;
    // The fence whose release the open fence dialog's buttons act on.
    std::optional<FenceRecord> fenceShown_;
    QWidget* surface_;
    // This panel is the surface that shows the model's error, as of the last render.
    bool errorShowsHere_ = false;
    // A dialog is closing because its source went or it shows elsewhere: the closing clears nothing.
    bool withdrawing_ = false;
};
