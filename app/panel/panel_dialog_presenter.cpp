// Keeping each dialog in step with its source.
#include "panel/panel_dialog_presenter.h"

#include <QMessageBox>
#include <QPushButton>

// Each confirmation takes its place on its own layer and reports its closing through closedByUser.
// dialogs_ reads the same model and state objects that are followed here.
PanelDialogPresenter::PanelDialogPresenter(ControllerModel& model, ControlPanelState& state,
                                           const QMap<PanelDialog, QWidget*>& layers, QWidget* alertParent)
    : QObject(alertParent), model_(model), dialogs_(model, state), alertParent_(alertParent) {
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        KivConfirm* confirm = KivConfirm::on(layers.value(dialog));
        confirmations_.insert(dialog, confirm);
        connect(confirm, &KivConfirm::presentedChanged, this, [this, dialog](bool presented) {
            if (!presented) {
                closedByUser(dialog);
            }
        });
    }
    // The casts give the braced list a single element type, which the loop needs to deduce it. A
    // change in one source renders all the dialogs again, so rendering has to be cheap to repeat.
    for (ModelState* source : {static_cast<ModelState*>(&model.core()), static_cast<ModelState*>(&model.fences()),
                               static_cast<ModelState*>(&model.appUpdates()), static_cast<ModelState*>(&state)}) {
        connect(source, &ModelState::changed, this, &PanelDialogPresenter::render);
    }
    // A source may have been set before the connections above existed, and no signal will come for
    // it.
    render();
}

// Only the alert depends on this flag, so the confirmations are left as they are.
void PanelDialogPresenter::setPanelShown(bool shown) {
    panelShown_ = shown;
    renderErrorAlert();
}

void PanelDialogPresenter::render() {
    renderErrorAlert();
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        renderConfirmation(dialog);
    }
}

void PanelDialogPresenter::renderConfirmation(PanelDialog dialog) {
    KivConfirm* confirm = confirmations_.value(dialog);
    if (!dialogs_.isPresented(dialog)) {
        // The model withdrew it (the error went, the fence was released): close without clearing.
        confirm->setPresented(false);
        return;
    }
    PanelDialogContent content = dialogs_.content(dialog);
    const std::optional<FenceRecord> pendingFence = model_.fences().fencePendingRelease.get();
    // Rendering also runs for unrelated changes, so an open dialog gets new content only when
    // something differs. The actions are not compared: two fences could give the same texts, and
    // the record tells that the buttons must now act on another one.
    const bool stale = !confirm->isPresented() || confirm->title() != content.title ||
                       confirm->message() != content.message ||
                       (dialog == PanelDialog::fenceRelease && pendingFence != fenceShown_);
    if (stale) {
        confirm->setContent(content.title, content.message, std::move(content.actions));
        if (dialog == PanelDialog::fenceRelease) {
            fenceShown_ = pendingFence;
        }
    }
    confirm->setPresented(true);
}

// Closings made by renderConfirmation can arrive here too. By then the source is already unset, so
// the check keeps them from dismissing anything.
void PanelDialogPresenter::closedByUser(PanelDialog dialog) {
    // Closed by a button, the scrim or Escape while its source is still set: the closing clears it.
    if (dialogs_.isPresented(dialog)) {
        dialogs_.dismiss(dialog);
    }
}

void PanelDialogPresenter::renderErrorAlert() {
    if (!dialogs_.isPresented(PanelDialog::errorAlert) || !panelShown_) {
        if (alert_) {
            // done() emits finished before it returns, so the flag is up exactly while the handler
            // below runs and the handler leaves the error alone.
            withdrawingAlert_ = true;
            alert_->done(QMessageBox::Ok);
            withdrawingAlert_ = false;
        }
        return;
    }
    const PanelDialogContent content = dialogs_.content(PanelDialog::errorAlert);
    if (!alert_) {
        alert_ =
            new QMessageBox(QMessageBox::Warning, content.title, content.message, QMessageBox::NoButton, alertParent_);
        alert_->setTextFormat(Qt::PlainText);
        // The content must bring at least one action, since its first label names the only button.
        QPushButton* ok = alert_->addButton(content.actions.first().label, QMessageBox::RejectRole);
        alert_->setEscapeButton(ok);
        alert_->setDefaultButton(ok);
        // However the alert goes away (its button, Escape, the window's close box), the error goes.
        connect(alert_, &QMessageBox::finished, this, [this] {
            // Forgotten at once, so that an error arriving right after opens a new alert.
            alert_->deleteLater();
            // The box is still emitting its signal and is deleted only later, so the QPointer
            // would not clear itself yet.
            alert_ = nullptr;
            if (!withdrawingAlert_ && dialogs_.isPresented(PanelDialog::errorAlert)) {
                dialogs_.dismiss(PanelDialog::errorAlert);
            }
        });
        alert_->setWindowModality(Qt::WindowModal);
        alert_->open();
    }
    // An alert already open takes over a newer message but keeps its title and button.
    alert_->setText(content.message);
}
