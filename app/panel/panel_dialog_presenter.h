#pragma once
// Shows the control panel's dialogs while their sources are set: an in-window confirmation over
// its own layer of the panel for each confirmation, and the platform's alert for the model's
// error. A dialog the user closes clears its source; a source the model clears closes its dialog.

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <optional>

#include "controller/controller_model.h"
#include "design/kiv_confirm.h"
#include "panel/control_panel_state.h"
#include "panel/panel_dialogs.h"

class PanelDialogPresenter : public QObject {
    Q_OBJECT
public:
    // `layers` holds one view per confirmation, each around the previous one, so that a later
    // confirmation covers an earlier one; the alert is a window over `alertParent`.
    PanelDialogPresenter(ControllerModel& model, ControlPanelState& state, const QMap<PanelDialog, QWidget*>& layers,
                         QWidget* alertParent);

    KivConfirm* confirmation(PanelDialog dialog) const { return confirmations_.value(dialog); }
    // The error alert while it is open.
    QMessageBox* errorAlert() const { return alert_; }

    // The alert, a window of its own, is open only while the panel is on screen: the panel says
    // when it appears and goes away.
    void setPanelShown(bool shown);

private:
    void render();
    void renderConfirmation(PanelDialog dialog);
    void renderErrorAlert();
    void closedByUser(PanelDialog dialog);

    ControllerModel& model_;
    PanelDialogs dialogs_;
    QMap<PanelDialog, KivConfirm*> confirmations_;
    // The fence whose release the open fence dialog's buttons act on.
    std::optional<FenceRecord> fenceShown_;
    QWidget* alertParent_;
    QPointer<QMessageBox> alert_;
    // The alert is closing because the panel went away; the error stays for the next opening.
    bool withdrawingAlert_ = false;
    bool panelShown_ = false;
};
