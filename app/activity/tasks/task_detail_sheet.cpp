// The task detail sheet and its layer.
#include "activity/tasks/task_detail_sheet.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_schedule_picker.h"
#include "activity/tasks/tasks_colours.h"
#include "activity/tasks/tasks_rules.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_field.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

namespace {

// The editor's hairline frame, drawn around the plain text edit.
class TaskEditorFrame : public QWidget {
public:
    // The layout makes the frame the content's new parent, so the frame then owns it. The 4 px
    // margins keep the content off the hairline, which would otherwise lie hidden beneath the
    // child.
    explicit TaskEditorFrame(QWidget* content, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so the half-pixel inset lets it cover whole pixels.
        // For a frame 100 wide the path runs from 0.5 to 99.5 and the stroke from 0 to 100;
        // without the inset, its outer half would be clipped.
        painter.strokePath(kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6),
                           QPen(KivPalette::line.resolved(this), 1));
    }
};

// The sheet's rounded card; its clicks are its own and never reach the scrim.
class TaskSheetCard : public QWidget {
public:
    // The layout has no margins, so the card takes its size from the sheet placed in it. The
    // overlay later fetches this layout and casts it to QBoxLayout, so it must stay a box layout.
    explicit TaskSheetCard(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
        painter.fillPath(outline, KivPalette::card.resolved(this));
        painter.strokePath(outline, QPen(KivPalette::line.resolved(this), 1));
    }
    // Qt passes an ignored mouse event on to the parent, here the overlay; accepting both press
    // and release stops that.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

KivButton* taskSheetButton(const QString& title, QWidget* parent) {
    return new KivButton(title, KivQuietButtonStyle{}, parent);
}

SessionsText* taskSheetCaption(const QString& text, QWidget* parent) {
    return new SessionsText(text, KivType::body(11), sessionsSecondaryColor(), parent);
}

// The column takes ownership of the row through addLayout, so callers only fill it.
QHBoxLayout* taskSheetRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    column->addLayout(row);
    return row;
}

// Identifies what a sheet was built from. The generation makes reopening the same task count as
// new, and the fields make a refreshed copy count as changed. Drafts, busy flag and error are left
// out on purpose: they change while the sheet is open and go through sync() without a rebuild. A
// task field newly drawn by the sheet belongs in this key, or its changes would not appear.
QString taskSheetKey(const TaskRow& task, quint64 generation) {
    return kivDrawnKey({QString::number(generation), task.id, task.domain, task.title, task.text, task.doneWhen,
                        task.section, task.stage, task.column, task.runAt, task.source, task.agentState, task.ref,
                        kivDrawnPart(task.checked)});
}

}  // namespace

// Builds the sheet from top to bottom for one copy of the task. Texts come from the drafts in the
// window state, not from the task, so a sheet rebuilt while open keeps unsaved typing. Facts,
// captions and the finish-line warning are fixed here and change only through a rebuild; title,
// error and enabled buttons are filled by the closing sync().
TaskDetailSheet::TaskDetailSheet(const TaskRow& task, TaskActions& actions, QWidget* parent)
    : QWidget(parent), task_(task), actions_(actions) {
    setObjectName(QStringLiteral("taskDetailSheet"));
    setFixedWidth(width);
    const TaskWindowState& state = actions.state();
    TaskActions* target = &actions;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    QHBoxLayout* header = taskSheetRow(column);
    title_ = new SessionsText(QString(), KivType::display(17), sessionsPrimaryColor(), this);
    header->addWidget(title_);
    header->addStretch(1);
    close_ = taskSheetButton(QStringLiteral("Close"), this);
    header->addWidget(close_);
    // This click leads through changed to the overlay's render() while the button is still sending
    // its signal, so the sheet must not be deleted on the spot.
    connect(close_, &KivButton::clicked, this, [target] { target->closeTaskDetail(); });

    editor_ = new QPlainTextEdit(this);
    editor_->setFont(KivType::body(13.5));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setPlainText(state.taskDetailDraft);
    auto* editorFrame = new TaskEditorFrame(editor_, this);
    editorFrame->setMinimumHeight(72);
    editorFrame->setMaximumHeight(140);
    column->addWidget(editorFrame);
    // Connected after setPlainText, because textChanged also fires for text set by code and would
    // write the draft straight back.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { actions_.setDetailDraft(editor_->toPlainText()); });

    auto* doneWhenBlock = new QVBoxLayout;
    doneWhenBlock->setSpacing(5);
    column->addLayout(doneWhenBlock);
    // Decided once per sheet. When "Set" brings a reloaded copy with another finish line, the key
    // differs and a new sheet picks the colour and the warning again.
    const bool missing = task.doneWhen.isEmpty();
    doneWhenCaption_ = new SessionsText(QStringLiteral("DONE WHEN"), KivType::body(10),
                                        missing ? sessionsFixedColor(taskOrange.resolved(KivAppearance::light))
                                                : sessionsSecondaryColor(),
                                        this);
    doneWhenBlock->addWidget(doneWhenCaption_);
    auto* doneWhenRow = new QHBoxLayout;
    doneWhenRow->setSpacing(8);
    doneWhen_ = new QLineEdit(state.taskDoneWhenDraft, this);
    doneWhen_->setPlaceholderText(QStringLiteral("What does finished look like?"));
    doneWhen_->setFont(KivType::body(12));
    doneWhenRow->addWidget(doneWhen_, 1);
    set_ = taskSheetButton(QStringLiteral("Set"), this);
    doneWhenRow->addWidget(set_);
    doneWhenBlock->addLayout(doneWhenRow);
    // textEdited fires only for the user's own edits, not for text set by code.
    connect(doneWhen_, &QLineEdit::textEdited, this, [target](const QString& text) { target->setDoneWhenDraft(text); });
    connect(set_, &KivButton::clicked, this, [target] { target->setDetailDoneWhen(); });
    // warning_ stays null when the task has a finish line, so users of warning() must check it.
    if (missing) {
        warning_ = new SessionsText(taskRunNowBlockedReason(task), KivType::body(10.5),
                                    sessionsFixedColor(taskOrange.resolved(KivAppearance::light)), this);
        doneWhenBlock->addWidget(warning_);
    }

    column->addWidget(factsBlock());

    error_ = new SessionsText(QString(), KivType::body(11.5), sessionsFixedColor(taskRed.resolved(KivAppearance::light)),
                              this);
    error_->setObjectName(QStringLiteral("taskDetailError"));
    // An error can be longer than the sheet's fixed width allows, so it wraps; sync() hides the
    // label while there is no error, which frees its space in the column.
    error_->setWraps();
    column->addWidget(error_);

    QHBoxLayout* saveRow = taskSheetRow(column);
    save_ = taskSheetButton(QStringLiteral("Save text"), this);
    check_ = taskSheetButton(taskCheckTitle(task.checked), this);
    saveRow->addWidget(save_);
    saveRow->addWidget(check_);
    saveRow->addStretch(1);
    connect(save_, &KivButton::clicked, this, [target] { target->saveDetailText(); });
    connect(check_, &KivButton::clicked, this, [target] { target->toggleDetailChecked(); });

    QHBoxLayout* inboxRow = taskSheetRow(column);
    toInbox_ = taskSheetButton(QStringLiteral("To inbox"), this);
    inboxRow->addWidget(toInbox_);
    inboxRow->addStretch(1);
    connect(toInbox_, &KivButton::clicked, this, [target] { target->moveDetailToInbox(); });

    QHBoxLayout* scheduleRow = taskSheetRow(column);
    scheduleRow->addWidget(taskSheetCaption(QStringLiteral("Schedule for"), this));
    // The stored moment is turned into local time for display. The signal is connected only after
    // the picker has its starting value, so building the sheet does not write to the state.
    const TaskSchedulePicker schedule = makeTaskSchedulePicker(state.taskRunAt.toLocalTime(), this);
    picker_ = schedule.picker;
    scheduleRow->addWidget(schedule.field);
    schedule_ = taskSheetButton(QStringLiteral("Schedule"), this);
    runNow_ = taskSheetButton(QStringLiteral("Run now"), this);
    scheduleRow->addWidget(schedule_);
    scheduleRow->addWidget(runNow_);
    scheduleRow->addStretch(1);
    connect(picker_, &QDateTimeEdit::dateTimeChanged, this, [target](const QDateTime& moment) { target->setRunAt(moment); });
    connect(schedule_, &KivButton::clicked, this, [target] { target->scheduleDetail(); });
    connect(runNow_, &KivButton::clicked, this, [target] { target->runDetailNow(); });

    QHBoxLayout* stageRow = taskSheetRow(column);
    stageRow->addWidget(taskSheetCaption(QStringLiteral("Move to"), this));
    for (const QString& stage : taskStages()) {
        KivButton* button = taskSheetButton(taskStageTitle(stage), this);
        // Buttons are kept in the order of taskStages(), because sync() matches them to their
        // enabled flags by index alone.
        stages_ << button;
        stageRow->addWidget(button);
        connect(button, &KivButton::clicked, this, [target, stage] { target->setDetailStage(stage); });
    }
    stageRow->addStretch(1);
    sync();
}

// Reads only the sheet's own copy of the task, so fresh facts need a new sheet.
QWidget* TaskDetailSheet::factsBlock() {
    auto* block = new QWidget(this);
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (const TaskDetailFact& fact : taskDetailFacts(task_)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        SessionsText* label = taskSheetCaption(fact.label, block);
        // One width for all labels lines up the values, as each row is a layout of its own.
        label->setFixedWidth(74);
        row->addWidget(label, 0, Qt::AlignTop);
        auto* value = new SessionsText(fact.value, KivType::body(11.5), sessionsPrimaryColor(), block);
        value->setWraps();
        value->setSelectable();
        row->addWidget(value, 1, Qt::AlignTop);
        rows->addLayout(row);
    }
    return block;
}

// Updates an open sheet in place. It leaves the editor, the finish-line field and the picker
// alone: they are the source of the drafts, and setting the editor's text again would lose the
// cursor and the undo history.
void TaskDetailSheet::sync() {
    const TaskWindowState& state = actions_.state();
    const TaskDetailLook look = taskDetailLook(task_, state.taskDetailDraft, state.taskDetailBusy);
    title_->setText(look.title);
    error_->setText(state.taskDetailError);
    error_->setVisible(!state.taskDetailError.isEmpty());
    save_->setEnabled(look.saveEnabled);
    check_->setEnabled(look.checkEnabled);
    set_->setEnabled(look.setEnabled);
    toInbox_->setEnabled(look.toInboxEnabled);
    schedule_->setEnabled(look.scheduleEnabled);
    runNow_->setEnabled(look.runNowEnabled);
    // value() gives the default, a disabled button, if the flags run out before the buttons do.
    for (qsizetype index = 0; index < stages_.size(); ++index) stages_[index]->setEnabled(look.stageEnabled.value(index));
}

// Ties one layer to the actions for its whole life. It renders at once, since a sheet may already
// be open when the layer is made and no changed signal would then announce it.
TaskDetailOverlay::TaskDetailOverlay(TaskActions& actions, QWidget* parent)
    : KivSheetLayer(parent), actions_(actions), card_(new TaskSheetCard(this)) {
    setObjectName(QStringLiteral("taskDetailOverlay"));
    connect(&actions, &TaskActions::changed, this, &TaskDetailOverlay::render);
    render();
}

void TaskDetailOverlay::render() {
    const std::optional<TaskRow>& task = actions_.taskDetail();
    if (!task) {
        // Forgetting the key makes the next opening build a sheet even if the old one still awaits
        // deletion. deleteLater matters because this often runs inside a click on one of that
        // sheet's buttons.
        shownSheet_ = {};
        if (sheet_) sheet_->deleteLater();
        hide();
        return;
    }
    // Two paths: a differing key, or a sheet that no longer exists, builds a new one; otherwise
    // changed only brings new busy, error or draft state and sync() is enough. Rebuilding on each
    // signal would replace the fields under the user's hands.
    if (shownSheet_.changed(taskSheetKey(*task, actions_.sheetGeneration())) || !sheet_) {
        // The user's place (the field typed in, its cursor) goes over to the sheet built anew.
        auto* made = new TaskDetailSheet(*task, actions_, card_);
        kivSwapBlock(static_cast<QBoxLayout*>(card_->layout()), sheet_, made);
        sheet_ = made;
        // Set with every build, because each sheet has its own "Close" button.
        setSafeFocus(made->closeButton());
    } else {
        sheet_->sync();
    }
    // Without its section yet, the layer would show as a window of its own: it waits for one.
    if (!parentWidget()) return;
    // The layer takes its size first, since placeCard() centres the card within it. raise() then
    // puts it above its siblings in the section.
    setGeometry(parentWidget()->rect());
    placeCard();
    show();
    raise();
}

// Does not look at the busy flag, unlike a click on the scrim. An action still running goes on,
// but its result no longer matches the sheet generation and is dropped.
void TaskDetailOverlay::cancelFromKeyboard() { actions_.closeTaskDetail(); }

bool TaskDetailOverlay::event(QEvent* event) {
    // The base class handles the event first, so render() runs with the new parent already in
    // place.
    const bool handled = QWidget::event(event);
    // A sheet left open while the section was away shows again as soon as the new list takes the layer.
    if (event->type() == QEvent::ParentChange) render();
    return handled;
}

void TaskDetailOverlay::placeCard() {
    card_->adjustSize();
    // The card keeps its preferred size but never exceeds the layer. In a layer of 800 by 600, a
    // card of 520 by 400 lands at 140, 100; in a layer only 400 wide it is cut to 400 and starts
    // at 0.
    const QSize size = card_->sizeHint().boundedTo(this->size());
    card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void TaskDetailOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.16f));
}

void TaskDetailOverlay::mousePressEvent(QMouseEvent* event) {
    // Remembers where the press began, since a click on the scrim counts only when it both starts
    // and ends there. Dragging a text selection out of the card therefore does not close the
    // sheet, nor does a press on the scrim released over the card.
    pressedOnScrim_ = !card_->geometry().contains(event->position().toPoint());
    event->accept();
}

void TaskDetailOverlay::mouseReleaseEvent(QMouseEvent* event) {
    const bool onScrim = pressedOnScrim_ && !card_->geometry().contains(event->position().toPoint());
    // Cleared on every release, so an earlier press cannot count towards a later one.
    pressedOnScrim_ = false;
    event->accept();
    // While an action runs the scrim holds the sheet open; "Close" still closes it.
    if (onScrim && !actions_.state().taskDetailBusy) actions_.closeTaskDetail();
}

void TaskDetailOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The card is placed by hand, not by a layout of the layer, so it must be centred again
    // whenever the layer's size changes.
    placeCard();
}
