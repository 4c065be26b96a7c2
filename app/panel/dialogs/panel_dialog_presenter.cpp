// Keeping each dialog in step with its source.
#include "panel/dialogs/panel_dialog_presenter.h"

#include "surfaces/alert_surfaces.h"

// Keeps one in-window confirmation per dialog equal to its source, in both directions. Any change
// of the model's parts, the panel's state or the set of alert surfaces runs render, which opens,
// refreshes or closes each confirmation. A confirmation that closes reports back through
// closedByUser, which clears the source unless render itself did the closing. The final render
// shows whatever was already set before the connections existed.
PanelDialogPresenter::PanelDialogPresenter(ControllerModel& model, ControlPanelState& state,
                                           const QMap<PanelDialog, QWidget*>& layers, QWidget* surface)
    : QObject(surface), model_(model), dialogs_(model, state), surface_(surface) {
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        KivConfirm* confirm = KivConfirm::on(layers.value(dialog));
        if (dialog == PanelDialog::errorAlert) confirm->setSheetKind(KivSheetLayer::Kind::alert);
        confirmations_.insert(dialog, confirm);
        connect(confirm, &KivConfirm::presentedChanged, this, [this, dialog](bool presented) {
            if (!presented) {
                closedByUser(dialog);
            }
        });
    }
    for (ModelState* source : {static_cast<ModelState*>(&model.core()), static_cast<ModelState*>(&model.fences()),
                               static_cast<ModelState*>(&model.appUpdates()), static_cast<ModelState*>(&state)}) {
        connect(source, &ModelState::changed, this, &PanelDialogPresenter::render);
    }
    AlertSurfaces& surfaces = AlertSurfaces::instance();
    surfaces.add(surface);
    connect(&surfaces, &AlertSurfaces::surfacesChanged, this, &PanelDialogPresenter::render);
    render();
}

void PanelDialogPresenter::render() {
    // Settled before the loop, since presentedHere reads it for the error dialog.
    errorShowsHere_ = AlertSurfaces::instance().holder(model_.core().error->has_value()) == surface_;
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        renderConfirmation(dialog);
    }
}

bool PanelDialogPresenter::presentedHere(PanelDialog dialog) const {
    if (!dialogs_.isPresented(dialog)) return false;
    return dialog != PanelDialog::errorAlert || errorShowsHere_;
}

void PanelDialogPresenter::renderConfirmation(PanelDialog dialog) {
    KivConfirm* confirm = confirmations_.value(dialog);
    if (!presentedHere(dialog)) {
        // The model withdrew it (the error went, the fence was released), or the error shows in
        // another surface: close without clearing.
        withdrawing_ = true;
        // An error that moved to another surface is still set in the model; without the flag
        // around this call, closedByUser would dismiss it there too.
        confirm->setPresented(false);
        withdrawing_ = false;
        return;
    }
    PanelDialogContent content = dialogs_.content(dialog);
    const std::optional<FenceRecord> pendingFence = model_.fences().fencePendingRelease.get();
    // An open dialog gets new content only when something differs. Two fences can give the same
    // title and message, so their records are compared as well; otherwise Release would still act
    // on the earlier fence.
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

void PanelDialogPresenter::closedByUser(PanelDialog dialog) {
    // Closed by a button, the scrim or Escape while its source is still set: the closing clears it.
    if (!withdrawing_ && dialogs_.isPresented(dialog)) {
        dialogs_.dismiss(dialog);
    }
}
