/*
 * Builds one row of naming controls from a single reading of the held-voice state. Nothing here
 * subscribes to that state, so the row stays as it was drawn until its owner builds another. Sheet
 * buttons write a flag or handle into the window's held-naming state and announce the change,
 * while the discard buttons write the confirmation key and ask for a redraw. The handlers hold the
 * context by value, so they do not depend on the caller's reference after the function returns.
 */
#include "activity/speakers/held/held_naming_status_bar.h"

#include <QHBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/voices/held_voice_state.h"
#include "design/look/kiv_type.h"

using namespace held_voice;

QWidget* heldNamingStatusBar(const HeldViewContext& context, QWidget* parent) {
    HeldVoiceState& held = context.held();
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("heldNamingStatusBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const bool busy = held.addVoiceBusy.get();

    // Batches that need review are counted apart from the total, because the title depends on both
    // numbers: with 4 batches of which 1 needs review, the call receives 1 and 4. When no title
    // comes back, the row has no history button.
    qint64 needingReview = 0;
    for (const HeldNamingBatch& batch : held.heldNamingBatches.get())
        if (batch.needsReview()) ++needingReview;
    if (const std::optional<QString> title = historyButtonTitle(needingReview, held.heldNamingBatches->size())) {
        KivButton* history = heldButton(*title, KivQuietButtonStyle{}, bar, [context] {
            context.host.windowState().heldNaming.heldNamingHistoryOpen = true;
            context.host.windowStateChanged();
        });
        history->setObjectName(QStringLiteral("heldHistoryButton"));
        row->addWidget(history);
    }
    if (const std::optional<HeldNamingReceipt>& result = held.heldNamingResult.get()) {
        const ResultSlot slot = resultSlot(result->kind, result->undoHandle.has_value(), result->partial());
        KivButton* open = heldButton(slot.title, KivTextButtonStyle{}, bar, [context] {
            context.host.windowState().heldNaming.heldNamingResultOpen = true;
            context.host.windowStateChanged();
        });
        open->setObjectName(QStringLiteral("heldResultButton"));
        row->addWidget(open);
        if (slot.undoShown) {
            // The handle is copied into the click handler, so a result stored later cannot change
            // which naming this button undoes.
            const QString handle = *result->undoHandle;
            KivButton* undo = heldButton(QStringLiteral("Undo labels"), KivQuietButtonStyle{}, bar, [context, handle] {
                context.host.windowState().heldNaming.heldNamingUndoHandle = handle;
                context.host.windowStateChanged();
            });
            undo->setObjectName(QStringLiteral("heldUndoLabelsButton"));
            undo->setEnabled(!busy && held.heldNamingAvailable.get());
            row->addWidget(undo);
        }
    }
    if (const std::optional<QString>& error = held.heldNamingHistoryError.get()) {
        SessionsText* text = heldText(*error, KivType::body(10.5), heldMutedColor(), bar, 2);
        text->setObjectName(QStringLiteral("heldHistoryError"));
        row->addWidget(text, 1);
    }
    // This stretch pushes the discard controls to the trailing end. When the error text is present
    // it has the same stretch factor, so the two share the spare width.
    row->addStretch(1);
    const qint64 loose = held.heldLoose->size();
    if (looseDiscardShown(loose)) {
        // The first press does not discard; it stores this key, and the redraw then takes this
        // branch. Comparing with the key, and not just testing that something is set, keeps
        // another pending discard from opening the confirmation here.
        if (context.host.windowState().heldNaming.confirmingHeldDiscard == looseAllKey) {
            KivButton* discard = heldButton(looseDiscardConfirmTitle(loose),
                                            KivQuietButtonStyle{KivQuietButtonStyle::Tone::destructive}, bar, [context] {
                                                // The confirmation is cleared before the redraw, so
                                                // samples that are still loose come back with the
                                                // plain discard button and need two presses again.
                                                context.host.windowState().heldNaming.confirmingHeldDiscard.reset();
                                                // The list is read when the discard begins, not when drawn.
                                                context.held().discardHeld(context.held().heldLoose.get());
                                                context.redraw();
                                            });
            discard->setObjectName(QStringLiteral("heldDiscardAllConfirm"));
            discard->setEnabled(!busy);
            row->addWidget(discard);
            KivButton* keep = heldButton(QStringLiteral("Keep"), KivTextButtonStyle{}, bar, [context] {
                context.host.windowState().heldNaming.confirmingHeldDiscard.reset();
                context.redraw();
            });
            keep->setObjectName(QStringLiteral("heldDiscardAllKeep"));
            row->addWidget(keep);
        } else {
            KivButton* discard = heldButton(QStringLiteral("Discard all loose"),
                                            KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}, bar, [context] {
                                                context.host.windowState().heldNaming.confirmingHeldDiscard = looseAllKey;
                                                context.redraw();
                                            });
            discard->setObjectName(QStringLiteral("heldDiscardAllLoose"));
            discard->setEnabled(!busy);
            row->addWidget(discard);
        }
    }
    return bar;
}
