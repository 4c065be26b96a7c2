// The merge engine status row.
#include "activity/meetings/merge/merge_engine_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <tuple>

#include "activity/meetings/merge/merge_engine_rules.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_type.h"

// Draws the merge engine's state as a column of lines and buttons, and asks for confirmation
// before a mode change. One follower calls render(), which rebuilds the column with the help of
// addModeSwitch() and addRevertAll(); the other calls followPendingMode(), which opens or closes
// the dialog to match the model's pending mode. The buttons call the model and leave the redraw to
// the followers. The model holds which mode is armed, dialogMode_ which one this row has put in
// the dialog, and the two must stay in step.
MeetingEngineStatusRow::MeetingEngineStatusRow(ControllerModel& model, QWidget* dialogHost, QWidget* parent)
    : MergeCard(8, parent), model_(model), dialog_(KivConfirm::on(dialogHost)) {
    setObjectName(QStringLiteral("meetingEngineStatusRow"));
    // Escape, the scrim and "Cancel" close the dialog; so does the confirmation, which then runs
    // with the mode it carries. Either way the armed mode goes.
    connect(dialog_, &KivConfirm::presentedChanged, this, [this](bool presented) {
        // Opening needs no work here, and a close while dialogMode_ is empty does not concern a
        // dialog this row put up.
        if (presented || !dialogMode_) return;
        // Cleared before the model is told: if cancelling leads straight back into
        // followPendingMode(), it finds no dialog of this row's to close.
        dialogMode_.reset();
        // When followPendingMode() closes the dialog because the mode is already gone, there is
        // nothing left to cancel.
        if (model_.meetingEngine().pendingEngineMode.get()) model_.meetingEngine().cancelEngineMode();
    });
    // The rows are built again only when what they draw changed; the mode's confirmation follows
    // every change.
    new ModelFollower(
        this, {&model.meetingEngine(), &model.mergeActions()},
        [this] {
            const MeetingEngineState& engine = model_.meetingEngine();
            const MergeActionsState& merges = model_.mergeActions();
            // Everything render() and its helpers read from the model has to be in this tuple, or
            // a change to it would leave the old rows standing. The pending mode is left out
            // because no row draws it, so arming a mode does not rebuild the column.
            return std::tuple(engine.meetingEngineStatus.get(), engine.meetingEngineBusy.get(),
                              engine.meetingEngineError.get(), merges.canRevertAllMerges(),
                              merges.mergeRevertPreview.get(), merges.mergeRevertBusy.get(),
                              merges.mergeRevertNote.get());
        },
        [this] { render(); });
    new ModelFollower(this, {&model.meetingEngine()}, [this] { followPendingMode(); });
    // A mode may already be pending when the row is built, so the dialog is matched to it once
    // without waiting for a change.
    followPendingMode();
}

// Empties the column and fills it from the current model, so the order of the calls below is the
// order on screen. No widget made here is kept in a member: state that must outlast a rebuild
// belongs in the model.
void MeetingEngineStatusRow::render() {
    clearColumn();
    const MeetingEngineState& engine = model_.meetingEngine();
    const MeetingEngineStatus& status = engine.meetingEngineStatus.get();
    QVBoxLayout* column = this->column();
    column->addWidget(mergeCaption(QStringLiteral("HOW Kiv MERGES"), 9.5, 1.2, this));
    column->addWidget(mergeText(status.modeLine(), KivType::body(12), sessionsPrimaryColor(), this));
    if (const std::optional<QString> alarm = status.macClassAlarm())
        column->addWidget(mergeSymbolLine(QStringLiteral("exclamationmark.octagon"), *alarm,
                                          KivType::body(11, KivType::Weight::medium), KivPalette::danger, this));
    if (const std::optional<QString> mismatch = status.mismatchWarning()) {
        auto* block = new QWidget(this);
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        stack->addWidget(mergeSymbolLine(QStringLiteral("exclamationmark.triangle"), *mismatch, KivType::body(11),
                                         KivPalette::amber, block));
        auto* checkAgain = new KivButton(QStringLiteral("Check again"), KivQuietButtonStyle{}, block);
        checkAgain->setEnabled(!engine.meetingEngineBusy.get());
        connect(checkAgain, &KivButton::clicked, this, [this] { model_.meetingEngine().loadMeetingEngineStatus(); });
        stack->addWidget(checkAgain, 0, Qt::AlignLeft);
        column->addWidget(block);
    }
    if (const std::optional<QString> line = status.mergesRemainAppliedLine())
        column->addWidget(mergeText(*line, KivType::body(11), sessionsSecondaryColor(), this));
    if (const std::optional<QString> line = status.firstRunLine())
        column->addWidget(mergeText(*line, KivType::body(11), sessionsSecondaryColor(), this));
    if (status.firstRunInProgress()) column->addWidget(mergeSpinner(this));
    if (const std::optional<QString> line = status.lastRunLine())
        column->addWidget(mergeText(*line, KivType::body(10.5), sessionsTertiaryColor(), this));
    if (const std::optional<QString> line = status.skippedReasonLine())
        column->addWidget(mergeText(*line, KivType::body(10.5), sessionsTertiaryColor(), this));
    addModeSwitch();
    addRevertAll();
    if (const std::optional<QString>& error = engine.meetingEngineError.get())
        column->addWidget(mergeText(*error, KivType::body(11), mergeTint(KivPalette::danger), this));
}

// Adds the switch's title and its button, or nothing when the rules hide it. In advise mode with
// the engine idle, the button reads "Merge into my meetings" and arms apply.
void MeetingEngineStatusRow::addModeSwitch() {
    const MeetingEngineState& engine = model_.meetingEngine();
    const EngineModeSwitchLook look = engineModeSwitchLook(engine.meetingEngineStatus.get(), engine.meetingEngineBusy.get());
    if (!look.shown) return;
    auto* block = new QWidget(this);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SessionsText(look.title, KivType::body(11.5, KivType::Weight::medium), sessionsPrimaryColor(),
                                    block));
    row->addStretch(1);
    // The spinner takes the button's place while the engine is busy, so no other mode can be armed
    // from here meanwhile.
    if (look.control == EngineModeSwitchLook::Control::spinner) {
        row->addWidget(mergeSpinner(block), 0, Qt::AlignVCenter);
    } else {
        const QString title = look.control == EngineModeSwitchLook::Control::mergeIntoMeetings
                                  ? QStringLiteral("Merge into my meetings")
                                  : QStringLiteral("Suggest only");
        auto* button = new KivButton(title, KivQuietButtonStyle{}, block);
        // Copied out because look is a local and the click comes after this method has returned.
        // The click only arms the mode; setEngineMode() is called from the dialog's confirm
        // action.
        const MeetingEngineMode arms = look.arms;
        connect(button, &KivButton::clicked, this, [this, arms] { model_.meetingEngine().armEngineMode(arms); });
        row->addWidget(button);
    }
    stack->addLayout(row);
    if (look.readReport) {
        auto* report = new KivButton(QStringLiteral("Read the report first"), KivTextButtonStyle{}, block);
        connect(report, &KivButton::clicked, this, [this] { model_.meetingSuggestions().openMeetingSuggestions(); });
        stack->addWidget(report, 0, Qt::AlignLeft);
    }
    column()->addWidget(block);
}

// Adds the undo of all merges, either as a button that asks for a preview or as the open preview
// with its confirm and cancel buttons. Applying is offered only beside the preview's summary. A
// hidden slot returns early, so the note is not drawn either.
void MeetingEngineStatusRow::addRevertAll() {
    MergeActionsState& merges = model_.mergeActions();
    const std::optional<MergeRevertPreview>& preview = merges.mergeRevertPreview.get();
    // A preview of a single merge does not count here: with merges to revert and such a preview
    // open, the slot is undoAllButton, and the note at the end is held back because a preview
    // exists.
    const EngineRevertSlot slot = engineRevertSlot(merges.canRevertAllMerges(), preview);
    if (slot == EngineRevertSlot::hidden) return;
    const bool busy = merges.mergeRevertBusy.get();
    if (slot == EngineRevertSlot::preview) {
        auto* block = new QWidget(this);
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(7);
        stack->addWidget(mergeText(preview->summary(), KivType::body(11.5), sessionsPrimaryColor(), block));
        if (const std::optional<QString> caution = preview->caution())
            stack->addWidget(mergeSymbolLine(QStringLiteral("exclamationmark.triangle"), *caution, KivType::body(11),
                                             KivPalette::amber, block));
        stack->addWidget(mergeText(QStringLiteral("Every G2 recording and Fireflies meeting stays where it is."),
                                   KivType::body(10.5), sessionsTertiaryColor(), block));
        auto* buttons = new QWidget(block);
        auto* flow = new ChipFlowLayout(buttons, 8);
        auto* apply = new KivButton(QStringLiteral("Undo them all"), KivQuietButtonStyle{}, buttons);
        apply->setEnabled(!busy);
        connect(apply, &KivButton::clicked, this, [this] { model_.mergeActions().applyMergeRevert(); });
        auto* cancel = new KivButton(QStringLiteral("Cancel"), KivTextButtonStyle{}, buttons);
        cancel->setEnabled(mergeRevertCancelEnabled(busy));
        connect(cancel, &KivButton::clicked, this, [this] { model_.mergeActions().cancelMergeRevert(); });
        flow->addWidget(apply);
        flow->addWidget(cancel);
        if (busy) flow->addWidget(mergeSpinner(buttons));
        stack->addWidget(buttons);
        column()->addWidget(block);
    } else {
        auto* undoAll = new KivButton(QStringLiteral("Undo all merges"),
                                      KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}, this);
        undoAll->setEnabled(!busy);
        connect(undoAll, &KivButton::clicked, this, [this] { model_.mergeActions().previewRevertAllMerges(); });
        column()->addWidget(undoAll, 0, Qt::AlignLeft);
    }
    if (engineRevertNoteShown(merges.mergeRevertNote.get(), preview))
        column()->addWidget(
            mergeText(*merges.mergeRevertNote.get(), KivType::body(10.5), sessionsSecondaryColor(), this));
}

// Brings the dialog in line with the model's pending mode. It runs on every engine change, so it
// must do nothing when the two already agree.
void MeetingEngineStatusRow::followPendingMode() {
    const std::optional<MeetingEngineMode> pending = model_.meetingEngine().pendingEngineMode.get();
    if (!pending) {
        // The dialog is closed only if this row put it up; closing then clears dialogMode_ through
        // the handler in the constructor.
        if (dialogMode_ && dialog_->isPresented()) dialog_->setPresented(false);
        return;
    }
    // Without this check, any engine change would set the open dialog's content again. A different
    // mode passes it: with advise shown and apply pending, the texts and the carried mode are
    // replaced.
    if (dialogMode_ == pending && dialog_->isPresented()) return;
    const EngineModeDialog texts = engineModeDialog(*pending);
    // The confirmation carries the mode armed when it was built: the dialog closes, and so
    // disarms the model, before the action runs.
    const MeetingEngineMode carried = *pending;
    // The confirm action holds this pointer and its own copy of the mode, so it reads neither the
    // row nor the pending mode when it runs. The engine state has to outlive it.
    MeetingEngineState* engine = &model_.meetingEngine();
    dialog_->setContent(texts.title, texts.message,
                        {KivConfirmAction::normal(texts.confirmLabel, [engine, carried] { engine->setEngineMode(carried); }),
                         KivConfirmAction::cancel()});
    // Set before presenting, so that a close arriving while the dialog opens is already handled as
    // this row's own.
    dialogMode_ = carried;
    dialog_->setPresented(true);
}
