// The merged record card.
#include "activity/meetings/merge/merged_record_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

#include "activity/meetings/merge/merge_engine_rules.h"
#include "activity/meetings/merge/merged_record_rules.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_type.h"

// Builds the card for one library record, along with the clickable row used for each of its
// sources. On a model change render() clears the column, shows either the controls or the open
// preview, and ends with the source links when the detail has any. The buttons call the merge
// state and leave the redraw to the follower. Undo takes two calls joined by the model's preview:
// previewMergeRevert() with the action's id, then applyMergeRevert(), which is given no id.
MergedSourceLink::MergedSourceLink(const LibraryMeetingSource& source, QWidget* parent) : KivAbstractButton(parent) {
    setObjectName(QStringLiteral("mergedSourceLink:") + source.id());
    setText(source.label());
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(6);
    row->addWidget(new SessionsText(source.label(), KivType::body(11), sessionsPrimaryColor(), this));
    auto* id = new SessionsText(source.sourceId, KivType::mono(9.5), sessionsTertiaryColor(), this);
    // Cut in the middle, a long id keeps both its start and its end readable.
    id->setCut(SessionsText::Cut::middle);
    row->addWidget(id, 1);
    row->addSpacing(4);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(IconRegistry::icon(QStringLiteral("chevron.right"), sessionsTertiaryColor()(this)).pixmap(9, 9));
    row->addWidget(chevron);
    // Lets clicks on the texts and the chevron reach the button itself. findChildren() sees only
    // what exists now, so a child added after this loop would be a mouse target of its own.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The size comes from the layout set in the constructor, since the row's content is its children
// and not a text the button paints.
QSize MergedSourceLink::sizeHint() const { return layout()->sizeHint(); }

void MergedSourceLink::paintEvent(QPaintEvent*) {
    // Nothing but the focus ring: the row's texts are its children.
    if (!hasFocus()) return;
    QPainter painter(this);
    kivPaintFocusRing(painter, QRectF(rect()), 4, this);
}

MergedRecordActions::MergedRecordActions(ControllerModel& model, LibraryMeeting row, SourceHandler onOpenSource,
                                         QWidget* parent)
    : MergeCard(8, parent), model_(model), row_(std::move(row)), onOpenSource_(std::move(onOpenSource)) {
    setObjectName(QStringLiteral("mergedRecordActions"));
    // What the card draws of the model: the row's merge action, the revert preview, note and
    // error, the busy and loading states, and the detail's sources.
    new ModelFollower(
        this, {&model.mergeActions(), &model.libraryMeetingDetail()},
        [this] {
            const MergeActionsState& merges = model_.mergeActions();
            const std::optional<LibraryMeetingDetail>& detail = model_.libraryMeetingDetail().libraryDetail.get();
            // A missing detail counts as an empty source list, and of the detail only the sources
            // are compared, so a change elsewhere in it does not rebuild the card. Whatever else
            // render() comes to read from the model belongs in this tuple too.
            return std::tuple(merges.mergeAction(row_), merges.mergeRevertPreview.get(), merges.mergeRevertNote.get(),
                              merges.mergeActionsError.get(), merges.mergeRevertBusy.get(),
                              merges.mergeActionsLoading.get(),
                              detail ? detail->sources : QList<LibraryMeetingSource>());
        },
        [this] { render(); });
}

void MergedRecordActions::showEvent(QShowEvent* event) {
    MergeCard::showEvent(event);
    // A show that comes from the window system, such as a restore from minimised, does not start
    // the load.
    if (!event->spontaneous()) loadOnce();
}

// Loads the merge data once in the card's life. The flag is set before the calls, so hiding and
// showing the card again starts no second load, even while the first still runs. The Refresh
// button reloads the list without going through here.
void MergedRecordActions::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    MergeActionsState* merges = &model_.mergeActions();
    // A record without an action id gives an empty string, which loadAction takes as nothing to
    // ask for.
    const QString actionId = row_.actionId.value_or(QString());
    // The single action is asked for only while the card stands; the model skips it when listed.
    QPointer<MergedRecordActions> card(this);
    // This may be called after the card is gone. The QPointer turns null when the card is
    // destroyed, and the merge state is captured directly so that nothing is read through the
    // card.
    const auto loadAction = [card, merges, actionId] {
        if (card && !actionId.isEmpty()) merges->loadMergeAction(actionId);
    };
    // An empty list is loaded first, with the single action handed over as the follow-up; when
    // entries are already there the follow-up runs at once.
    if (merges->mergeActions->isEmpty())
        merges->loadMergeActions(loadAction);
    else
        loadAction();
}

void MergedRecordActions::render() {
    clearColumn();
    const MergeActionsState& merges = model_.mergeActions();
    const std::optional<MergeAction> action = merges.mergeAction(row_);
    QVBoxLayout* column = this->column();
    column->addWidget(new SessionsText(mergedRecordHeadline(row_, action), KivType::body(11.5, KivType::Weight::semibold),
                                       sessionsPrimaryColor(), this));
    if (action)
        column->addWidget(mergeText(action->stateLine(), KivType::body(11),
                                    action->isFailed() ? mergeTint(KivPalette::danger) : sessionsSecondaryColor(), this));
    if (row_.isSplitPiece())
        column->addWidget(mergeText(mergedSplitLine, KivType::body(10.5), sessionsTertiaryColor(), this));
    const std::optional<MergeRevertPreview>& preview = merges.mergeRevertPreview.get();
    // The preview takes the place of the controls, so Undo and retry are not on offer while this
    // record's own undo awaits an answer. A preview for another record or for all merges leaves
    // the controls standing.
    if (mergedRecordShowsPreview(row_, preview))
        column->addWidget(buildPreview(*preview));
    else
        column->addWidget(buildControls(action));
    if (const std::optional<QString>& note = merges.mergeRevertNote.get())
        column->addWidget(mergeText(*note, KivType::body(10.5), sessionsSecondaryColor(), this));
    if (const std::optional<QString>& error = merges.mergeActionsError.get())
        column->addWidget(mergeText(*error, KivType::body(10.5), mergeTint(KivPalette::danger), this));
    const std::optional<LibraryMeetingDetail>& detail = model_.libraryMeetingDetail().libraryDetail.get();
    if (detail && !detail->sources.isEmpty()) column->addWidget(buildSourceLinks(detail->sources));
}

QWidget* MergedRecordActions::buildControls(const std::optional<MergeAction>& action) {
    MergeActionsState* merges = &model_.mergeActions();
    const bool busy = merges->mergeRevertBusy.get();
    auto* controls = new QWidget(this);
    auto* flow = new ChipFlowLayout(controls, 8);
    // The undoButton slot is returned only when action holds a value, which is why its case can
    // read action->id without a check.
    switch (mergedUndoSlot(action)) {
    case MergedUndoSlot::undoButton: {
        auto* undo = new KivButton(mergedUndoTitle(row_), KivQuietButtonStyle{}, controls);
        undo->setEnabled(!busy);
        // Copied because action is a local of render() and is gone when the click comes. The retry
        // and diagnostics buttons copy the whole action for the same reason.
        const QString id = action->id;
        connect(undo, &KivButton::clicked, this, [merges, id] { merges->previewMergeRevert(id); });
        flow->addWidget(undo);
        break;
    }
    case MergedUndoSlot::legacyText:
        flow->addWidget(mergeText(QStringLiteral("Your Kiv pipeline made this merge, so Kiv does not undo it."),
                                  KivType::body(10.5), sessionsTertiaryColor(), controls));
        break;
    case MergedUndoSlot::none: break;
    }
    // Decided apart from the undo slot, so an action that is both revertible and retryable gets
    // both buttons.
    if (action && action->isRetryable()) {
        auto* retry = new KivButton(action->retryLabel(), KivQuietButtonStyle{}, controls);
        retry->setEnabled(!busy);
        const MergeAction retried = *action;
        connect(retry, &KivButton::clicked, this, [merges, retried] { merges->retryMergeAction(retried); });
        flow->addWidget(retry);
    }
    if (action) {
        auto* copy = new KivButton(QStringLiteral("Copy diagnostics"), KivTextButtonStyle{}, controls);
        const MergeAction copied = *action;
        connect(copy, &KivButton::clicked, this, [merges, copied] { merges->copyMergeDiagnostics(copied); });
        flow->addWidget(copy);
    }
    auto* refresh = new KivButton(QStringLiteral("Refresh"), KivTextButtonStyle{}, controls);
    // Tied to the list's loading flag and not to the revert's busy flag, so the list can be
    // reloaded while an undo runs.
    refresh->setEnabled(!merges->mergeActionsLoading.get());
    connect(refresh, &KivButton::clicked, this, [merges] { merges->loadMergeActions(); });
    flow->addWidget(refresh);
    if (busy) flow->addWidget(mergeSpinner(controls));
    return controls;
}

// Shows what the undo would do, with the buttons that settle it. While the revert is busy both are
// disabled and a spinner joins them, so the same undo cannot be sent twice from here.
QWidget* MergedRecordActions::buildPreview(const MergeRevertPreview& preview) {
    MergeActionsState* merges = &model_.mergeActions();
    const bool busy = merges->mergeRevertBusy.get();
    auto* block = new QWidget(this);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(7);
    stack->addWidget(mergeText(preview.summary(), KivType::body(11.5), sessionsPrimaryColor(), block));
    if (const std::optional<QString> caution = preview.caution())
        stack->addWidget(mergeSymbolLine(QStringLiteral("exclamationmark.triangle"), *caution, KivType::body(11),
                                         KivPalette::amber, block));
    stack->addWidget(mergeText(QStringLiteral("The G2 recording and the Fireflies meeting stay where they are."),
                               KivType::body(10.5), sessionsTertiaryColor(), block));
    auto* buttons = new QWidget(block);
    auto* flow = new ChipFlowLayout(buttons, 8);
    auto* confirm = new KivButton(mergedConfirmTitle(row_), KivQuietButtonStyle{}, buttons);
    confirm->setEnabled(!busy);
    connect(confirm, &KivButton::clicked, this, [merges] { merges->applyMergeRevert(); });
    auto* cancel = new KivButton(QStringLiteral("Cancel"), KivTextButtonStyle{}, buttons);
    cancel->setEnabled(mergeRevertCancelEnabled(busy));
    connect(cancel, &KivButton::clicked, this, [merges] { merges->cancelMergeRevert(); });
    flow->addWidget(confirm);
    flow->addWidget(cancel);
    if (busy) flow->addWidget(mergeSpinner(buttons));
    stack->addWidget(buttons);
    return block;
}

QWidget* MergedRecordActions::buildSourceLinks(const QList<LibraryMeetingSource>& sources) {
    auto* links = new QWidget(this);
    auto* stack = new QVBoxLayout(links);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(mergeCaption(QStringLiteral("MADE FROM"), 9, 1.1, links));
    for (const LibraryMeetingSource& source : sources) {
        auto* link = new MergedSourceLink(source, links);
        // A source without a record id has nothing to open, so its row is drawn but cannot be
        // clicked.
        link->setEnabled(!source.recordId.isEmpty());
        // The source is captured by value because the loop variable refers into a list that may
        // change before the click. Calling an empty std::function throws, hence the check for a
        // handler.
        connect(link, &QAbstractButton::clicked, this, [this, source] {
            if (onOpenSource_) onOpenSource_(source);
        });
        stack->addWidget(link);
    }
    return links;
}

KivButton* MergedRecordActions::button(const QString& title) const { return mergeShownButton(this, title); }
