// The Tasks section's actions.
#include "activity/tasks/task_actions.h"

#include <QPointer>

#include "activity/tasks/tasks_rules.h"
#include "controller/controller_model.h"

// Holds references to the model and the window state without owning them, so both must outlive
// this object. The window state is shared with the views, so each setter either emits changed for
// a redraw or leaves the redraw out on purpose.
TaskActions::TaskActions(ControllerModel& model, TaskWindowState& state, QObject* parent)
    : QObject(parent), model_(model), state_(state) {}

void TaskActions::reconcileTaskDomain() {
    // The leading :: picks the free rule function; without it the name would resolve to this
    // member, which takes no arguments. An unchanged domain returns early, so views are not
    // redrawn for nothing.
    const QString domain = ::reconcileTaskDomain(model_.domains().domainOptions.get(), state_.taskDomain);
    if (domain == state_.taskDomain) return;
    state_.taskDomain = domain;
    emit changed();
}

void TaskActions::refresh() {
    QPointer<TaskActions> self(this);
    // The list is requested from the domain callback, so it starts only after the capture domain
    // has been settled against the new options. The callback can outlive this object, hence the
    // QPointer check before anything else.
    model_.domains().loadDomains(true, [self] {
        if (!self) return;
        self->reconcileTaskDomain();
        self->model_.tasks().loadTasks(true);
    });
}

// Emits nothing, so typing does not make the views redraw.
void TaskActions::setCaptureText(const QString& text) { state_.taskCapture = text; }

void TaskActions::setCaptureDomain(const QString& domain) {
    if (domain.isEmpty() || domain == state_.taskDomain) return;
    state_.taskDomain = domain;
    emit changed();
}

// Shared path of the quick actions on rows. The command gets a completion callback; when that is
// called, afterEnd runs first, then busy clears, then one changed shows both effects together. The
// callback ignores its argument, so success and failure end the same way here.
void TaskActions::runListCommand(const std::function<void(TaskCommandDone)>& command, std::function<void()> afterEnd) {
    state_.taskBusy = true;
    emit changed();
    QPointer<TaskActions> self(this);
    // A failure is already the model's tasksError, which the status line shows.
    command([self, afterEnd = std::move(afterEnd)](std::optional<QString>) {
        if (!self) return;
        if (afterEnd) afterEnd();
        self->state_.taskBusy = false;
        emit self->changed();
    });
}

void TaskActions::captureTask() {
    const QString sent = taskCaptureText(state_.taskCapture);
    if (sent.isEmpty() || model_.domains().domainOptions.get().isEmpty()) return;
    // Domain and text are copied before the command starts, so edits made while it runs cannot
    // alter what was sent.
    const QString domain = state_.taskDomain;
    state_.taskBusy = true;
    emit changed();
    QPointer<TaskActions> self(this);
    model_.tasks().captureTask(domain, sent, std::nullopt, [self, sent](std::optional<QString> failure) {
        if (!self) return;
        // Compares the trimmed forms: with "Buy milk" sent, a field now holding "Buy milk " is
        // cleared, while "Buy milk and eggs" stays. After a failure the text stays, ready for
        // another try.
        if (!failure && taskCaptureText(self->state_.taskCapture) == sent) self->state_.taskCapture.clear();
        self->state_.taskBusy = false;
        emit self->changed();
    });
}

void TaskActions::runTask(const TaskRow& task) {
    TasksState& tasks = model_.tasks();
    // The row is captured by value, because the reference passed in may be gone before the command
    // ends.
    runListCommand([&tasks, task](TaskCommandDone done) { tasks.runTask(task.id, task.domain, std::move(done)); });
}

void TaskActions::checkTask(const TaskRow& task) {
    TasksState& tasks = model_.tasks();
    runListCommand([&tasks, task](TaskCommandDone done) {
        tasks.setTaskChecked(task.id, task.domain, !task.checked, std::move(done));
    });
}

// Popover and sheet share this one moment, so each opening sets it afresh. It emits nothing
// itself; the callers do so once their other state is set.
void TaskActions::prepareSchedule(const TaskRow& task) {
    state_.taskRunAt = taskScheduleStart(task, model_.clock().now());
}

void TaskActions::setRunAt(const QDateTime& moment) { state_.taskRunAt = moment; }

QString TaskActions::taskRunAtStamp() const { return ::taskRunAtStamp(state_.taskRunAt); }

void TaskActions::openSchedulePopover(const TaskRow& task) {
    prepareSchedule(task);
    state_.schedulePopoverID = task.id;
    emit changed();
}

void TaskActions::schedulePopoverClosed(const QString& id) {
    // Example: row A's popover is open and row B's opens, so the id is B; A's late closing report
    // then differs and is ignored. After a "Set" has already reset the id, the report is ignored
    // too, without a second redraw.
    if (state_.schedulePopoverID != id) return;
    state_.schedulePopoverID.reset();
    emit changed();
}

void TaskActions::scheduleFromPopover(const TaskRow& task) {
    TasksState& tasks = model_.tasks();
    // The stamp is taken at the press, so moving the picker while the command runs does not change
    // the time sent. The popover's id is reset only when the command ends.
    const QString stamp = taskRunAtStamp();
    runListCommand(
        [&tasks, task, stamp](TaskCommandDone done) { tasks.scheduleTask(task.id, task.domain, stamp, std::move(done)); },
        [this] { state_.schedulePopoverID.reset(); });
}

// Replaces whatever sheet was open. The new generation cuts off results still on their way to the
// earlier sheet, and changed comes last so that views see the copy, drafts and moment already in
// agreement.
void TaskActions::openTaskDetail(const TaskRow& task) {
    ++sheetGeneration_;
    taskDetail_ = task;
    state_.taskDetailID = task.id;
    state_.taskDetailDraft = taskDisplayText(task);
    state_.taskDoneWhenDraft = task.doneWhen;
    state_.taskDetailError.clear();
    // A new sheet starts idle: an action of an earlier sheet no longer speaks for this one.
    state_.taskDetailBusy = false;
    prepareSchedule(task);
    emit changed();
}

void TaskActions::closeTaskDetail() {
    // Raised on closing too, so an action still running cannot write its error into the cleared
    // state.
    ++sheetGeneration_;
    taskDetail_.reset();
    state_.taskDetailID.reset();
    state_.taskDetailDraft.clear();
    state_.taskDoneWhenDraft.clear();
    state_.taskDetailError.clear();
    state_.taskDetailBusy = false;
    emit changed();
}

void TaskActions::setDetailDraft(const QString& text) {
    // Compares blankness before and after: going from "" to "a" emits, from "a" to "ab" does not,
    // and from "a" to a lone space emits again.
    const bool wasBlank = state_.taskDetailDraft.trimmed().isEmpty();
    state_.taskDetailDraft = text;
    // Only "Save text" depends on the draft, and only on whether it is blank.
    if (wasBlank != text.trimmed().isEmpty()) emit changed();
}

void TaskActions::setDoneWhenDraft(const QString& text) { state_.taskDoneWhenDraft = text; }

// Ends in one of three ways: a failure keeps the sheet and its drafts and shows the error; a
// success closes the sheet when asked; otherwise afterSuccess runs on the open sheet. With
// closeOnSuccess set, afterSuccess is not called.
void TaskActions::runDetailAction(DetailAction action, bool closeOnSuccess, std::function<void()> afterSuccess) {
    const quint64 sheet = sheetGeneration_;
    state_.taskDetailBusy = true;
    state_.taskDetailError.clear();
    emit changed();
    QPointer<TaskActions> self(this);
    action([self, sheet, closeOnSuccess, afterSuccess = std::move(afterSuccess)](std::optional<QString> failure) {
        // Example: an action starts in generation 5 and the user closes the sheet, making it 6;
        // the result finds 5 and 6 unequal and stops. Busy needs no clearing then, since opening
        // and closing both reset it.
        if (!self || self->sheetGeneration_ != sheet) return;
        if (failure) {
            self->state_.taskDetailError = *failure;
        } else if (closeOnSuccess) {
            self->closeTaskDetail();
        } else if (afterSuccess) {
            afterSuccess();
        }
        self->state_.taskDetailBusy = false;
        emit self->changed();
    });
}

void TaskActions::saveDetailText() {
    if (!taskDetail_) return;
    const QString text = state_.taskDetailDraft.trimmed();
    // Blank text is refused before the runner, so the sheet never turns busy and the error shows
    // at once.
    if (text.isEmpty()) {
        state_.taskDetailError = QStringLiteral("Task text cannot be empty.");
        emit changed();
        return;
    }
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    runDetailAction([&tasks, task, text](TaskCommandDone done) {
        tasks.setTaskText(task.id, task.domain, text, std::move(done));
    });
}

// Swaps the sheet's copy for the model's current row, matched by both id and domain. If no row
// matches, the old copy stays. The runner emits changed afterwards, which lets the overlay compare
// the new copy with the sheet it shows.
void TaskActions::takeReloadedDetail() {
    if (!taskDetail_) return;
    for (const TaskRow& row : model_.tasks().tasks.get()) {
        if (row.id == taskDetail_->id && row.domain == taskDetail_->domain) {
            taskDetail_ = row;
            return;
        }
    }
}

void TaskActions::setDetailDoneWhen() {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    // Unlike the task text, an empty finish line is sent as well.
    const QString doneWhen = state_.taskDoneWhenDraft.trimmed();
    runDetailAction(
        [&tasks, task, doneWhen](TaskCommandDone done) {
            tasks.setTaskDoneWhen(task.id, task.domain, doneWhen, std::move(done));
        },
        false, [this] { takeReloadedDetail(); });
}

void TaskActions::toggleDetailChecked() {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    runDetailAction([&tasks, task](TaskCommandDone done) {
        // The target state comes from the sheet's copy: a task shown as open is sent as checked, a
        // checked one as open.
        tasks.setTaskChecked(task.id, task.domain, !task.checked, std::move(done));
    });
}

void TaskActions::moveDetailToInbox() {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    runDetailAction([&tasks, task](TaskCommandDone done) {
        tasks.moveTask(task.id, task.domain, QStringLiteral("inbox"), std::move(done));
    });
}

void TaskActions::scheduleDetail() {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    // Fixed before the command starts, as in the popover's "Set".
    const QString stamp = taskRunAtStamp();
    runDetailAction([&tasks, task, stamp](TaskCommandDone done) {
        tasks.scheduleTask(task.id, task.domain, stamp, std::move(done));
    });
}

void TaskActions::runDetailNow() {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    runDetailAction([&tasks, task](TaskCommandDone done) { tasks.runTask(task.id, task.domain, std::move(done)); });
}

void TaskActions::setDetailStage(const QString& stage) {
    if (!taskDetail_) return;
    TasksState& tasks = model_.tasks();
    const TaskRow task = *taskDetail_;
    runDetailAction([&tasks, task, stage](TaskCommandDone done) {
        tasks.setTaskStage(task.id, task.domain, stage, std::move(done));
    });
}
