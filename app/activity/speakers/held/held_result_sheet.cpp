/*
 * Shows one naming receipt as a scrolled summary above a fixed bar with Close, Undo and a spinner.
 * The sheet watches the held-voice state in two ways: a subscription on the result marks that a
 * receipt was stored, and a follower calls the rebuild, which reads that mark. With the mark set,
 * the whole content block is replaced; without it, the existing undo button and spinner are
 * updated in place. Undo goes through a confirmation that lives outside the replaced block and so
 * survives a rebuild.
 */
#include "activity/speakers/held/held_result_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "activity/speakers/held/held_meeting_detail.h"
#include "activity/speakers/held/held_naming_sheet_rules.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_block_swap.h"
#include "design/cards/kiv_confirm.h"
#include "design/look/kiv_type.h"

using namespace held_naming;

namespace {

// The reason line is added only when the outcome carries one, so an entry has two or three lines.
QWidget* heldResultOutcome(const HeldNamingMemberOutcome& outcome, QWidget* parent) {
    auto* entry = new QWidget(parent);
    auto* lines = new QVBoxLayout(entry);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    lines->addWidget(heldLine(held_voice::heldSampleLabel(outcome.sample), KivType::mono(10), sessionsPrimaryColor(), entry));
    lines->addWidget(heldText(outcomeStatus(outcome), KivType::body(11), heldMutedColor(), entry));
    if (outcome.reason) lines->addWidget(heldText(*outcome.reason, KivType::body(10.5), heldAccentColor(), entry));
    return entry;
}

}  // namespace

// The summary is drawn once from the receipt and has no update path; a changed receipt needs a new
// content widget. Optional lines are left out entirely when their rule returns nothing, so they
// leave no gap in the column.
HeldNamingResultContent::HeldNamingResultContent(ControllerModel& model, const HeldNamingReceipt& receipt, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("heldNamingResultContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);
    SessionsText* title = heldText(resultTitle(receipt), KivType::display(23), sessionsPrimaryColor(), this);
    title->setObjectName(QStringLiteral("heldResultTitle"));
    column->addWidget(title);
    if (const std::optional<QString> error = resultError(receipt))
        column->addWidget(heldText(*error, KivType::body(12, KivType::Weight::medium), heldAccentColor(), this));
    if (const std::optional<QString> counts = resultCounts(receipt)) {
        SessionsText* line = heldText(*counts, KivType::body(12, KivType::Weight::medium), sessionsPrimaryColor(), this);
        line->setObjectName(QStringLiteral("heldResultCounts"));
        column->addWidget(line);
    }
    if (const std::optional<QString> profile = profileLine(receipt))
        column->addWidget(heldText(*profile, KivType::body(11), heldMutedColor(), this));
    if (receipt.partial())
        column->addWidget(heldText(QStringLiteral("Some meetings or copies could not be completed. Review each outcome below."),
                                   KivType::body(11), heldAccentColor(), this));
    column->addWidget(heldText(QStringLiteral("Undo restores labels. Voice samples stay enrolled; deleted audio stays deleted. "
                                              "Search catches up at up to 10 meetings per sync; graph labels may lag."),
                               KivType::body(11), heldMutedColor(), this));
    if (standaloneLock(receipt))
        column->addWidget(heldText(QStringLiteral("Standalone meeting library: no Kiv sync lock was needed."),
                                   KivType::body(10.5), heldMutedColor(), this));
    for (const HeldNamingMeeting& meeting : receipt.meetings) column->addWidget(new HeldNamingMeetingDetail(model, meeting, false, this));
    const QList<HeldNamingMemberOutcome> outcomes = receipt.memberOutcomes();
    // Without outcomes the constructor stops here, so there is neither a disclosure nor an empty
    // list behind it.
    if (outcomes.isEmpty()) return;
    KivButton* disclosure = heldButton(outcomesTitle(outcomes.size()), KivTextButtonStyle{}, this, {});
    disclosure->setObjectName(QStringLiteral("heldOutcomesDisclosure"));
    disclosure->setSymbol(QStringLiteral("chevron.right"));
    column->addWidget(disclosure, 0, Qt::AlignLeft);
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("heldOutcomeRows"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(9);
    list->hide();
    column->addWidget(list);
    // The entries are built when the disclosure first opens.
    connect(disclosure, &KivButton::clicked, list, [outcomes, list, rows, disclosure] {
        // The list's own hidden flag is read, not its visibility on screen, which would also be
        // false whenever a parent is hidden.
        const bool open = list->isHidden();
        // The row count doubles as the "already built" mark. With 12 outcomes the first click adds
        // 12 entries, the second hides them and the third shows the same 12. The handler keeps its
        // own copy of the outcomes, so it does not need the receipt after construction.
        if (open && rows->count() == 0)
            for (const HeldNamingMemberOutcome& outcome : outcomes) rows->addWidget(heldResultOutcome(outcome, list));
        list->setVisible(open);
        disclosure->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    });
}

HeldNamingResultSheet::HeldNamingResultSheet(ControllerModel& model, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), model_(model), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("heldNamingResultSheet"));
    setMinimumSize(600, 400);
    setMaximumHeight(680);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(15);
    // The callback just sets the mark. Drawing is left to the rebuild, which clears the mark
    // again, so a change elsewhere in the held-voice state does not count as a new receipt.
    receiptFollowing_ = model.heldVoices().heldNamingResult.follow([this](const auto&) { receiptReplaced_ = true; });
    new ModelFollower(this, {&model.heldVoices()}, [this] { rebuild(); });
    rebuild();
}


// Runs on held-voice changes and once from the constructor. It must cope with there being no
// content yet, no receipt, or the same receipt with a different busy state.
void HeldNamingResultSheet::rebuild() {
    HeldVoiceState& held = model_.heldVoices();
    const std::optional<HeldNamingReceipt>& receipt = held.heldNamingResult.get();
    const bool busy = held.addVoiceBusy.get();
    // The short path keeps the reader's place: when a command starts, the busy flag changes but
    // the receipt does not, so the scroll position and an opened outcome list stay as they are.
    // Both pointers are tested because the state without a receipt has neither widget.
    if (content_ && !receiptReplaced_) {
        if (undo_) undo_->setEnabled(!busy && held.heldNamingAvailable.get());
        if (spinner_) spinner_->setVisible(busy);
        return;
    }
    receiptReplaced_ = false;
    // These point into the block about to be replaced. They are cleared first because the branch
    // without a receipt creates neither, and a receipt without an undo to offer leaves the button
    // null.
    undo_ = nullptr;
    spinner_ = nullptr;
    auto* made = new QWidget(this);
    // The swap needs the old block, which is null on the first run, so the member is reassigned
    // only afterwards.
    kivSwapBlock(column_, content_, made, -1, 1);
    content_ = made;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    // The callback defaults to empty, so it is tested when the button is pressed; without one,
    // Close does nothing.
    const std::function<void()> close = [this] {
        if (onClose_) onClose_();
    };
    if (!receipt) {
        column->addWidget(new QLabel(QStringLiteral("No naming receipt is selected."), content_));
        KivButton* plain = heldButton(QStringLiteral("Close"), KivTextButtonStyle{}, content_, close);
        KivSheetLayer::markSafeFocus(plain);
        column->addWidget(plain, 0, Qt::AlignLeft);
        column->addStretch(1);
        // The accessor stays null in this state, although a plain Close button is shown.
        close_ = nullptr;
        return;
    }
    // The summary scrolls and takes the spare height, while the bar added below it stays in view
    // however many meetings the receipt holds.
    QScrollArea* scroll = heldScroll(new HeldNamingResultContent(model_, *receipt), content_);
    column->addWidget(scroll, 1);
    auto* bar = new QHBoxLayout;
    close_ = heldButton(QStringLiteral("Close"), KivTextButtonStyle{}, content_, close);
    close_->setObjectName(QStringLiteral("heldResultClose"));
    KivSheetLayer::markSafeFocus(close_);
    bar->addWidget(close_);
    bar->addStretch(1);
    if (held_voice::undoOffered(receipt->kind, receipt->undoHandle.has_value(), receipt->partial())) {
        // The receipt is a reference into the model and can be replaced while this button exists.
        // The copy ties the button to the naming drawn above it.
        const QString handle = *receipt->undoHandle;
        undo_ = heldButton(QStringLiteral("Undo labels"), KivQuietButtonStyle{}, content_, [this, handle] { presentUndo(handle); });
        undo_->setObjectName(QStringLiteral("heldResultUndo"));
        undo_->setEnabled(!busy && held.heldNamingAvailable.get());
        bar->addWidget(undo_);
    }
    spinner_ = heldSpinner(content_);
    spinner_->setVisible(busy);
    bar->addWidget(spinner_, 0, Qt::AlignVCenter);
    column->addLayout(bar);
    // Qt stacks a newly made child above its older siblings, so the block built above would cover
    // an open confirmation unless that is raised again.
    if (confirm_ && confirm_->isPresented()) confirm_->raise();
}

// The helper receives the earlier confirmation and the pending handle along with the new one. The
// confirmation it returns is kept so that a rebuild can raise it and the window can reach it.
void HeldNamingResultSheet::presentUndo(const QString& handle) {
    confirm_ = presentHeldUndo(this, confirm_, model_, handle, pendingUndo_, [this] { emit confirmationChanged(); });
}
