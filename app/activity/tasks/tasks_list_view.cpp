// The Tasks section's body.
#include "activity/tasks/tasks_list_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/activity_section_list.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_row_view.h"
#include "activity/tasks/task_schedule_popover.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/access/kiv_accessible_picker.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_combo_box.h"
#include "design/fields/kiv_field.h"
#include "design/layout/kiv_block_swap.h"

// One reading of the model for the header, the content key and the content itself, so the three
// decide from the same facts.
TasksListFacts tasksListFacts(ControllerModel& model) {
    const TasksState& tasks = model.tasks();
    TasksListFacts facts;
    facts.loading = tasks.tasksLoading.get();
    facts.error = tasks.tasksError.get();
    facts.gate = model.core().status.get().tasksGate;
    facts.count = tasks.tasks.get().size();
    return facts;
}

ActivitySectionHeaderArguments tasksHeader(ControllerModel& model, TaskActions& actions) {
    const TasksListFacts facts = tasksListFacts(model);
    ActivitySectionHeaderArguments header;
    header.section = ActivitySection::tasks;
    header.title = QStringLiteral("Tasks");
    header.detail = tasksStatus(facts);
    // The header's refresh handler can be kept longer than the actions exist. The guarded pointer
    // turns a late refresh into nothing.
    QPointer<TaskActions> target(&actions);
    header.refresh = [target] {
        if (target) target->refresh();
    };
    header.refreshDisabled = facts.loading;
    header.stats = tasksStats(model.tasks().tasks.get());
    return header;
}

namespace {

// What a task's row draws of it.
QString tasksRowsKey(const QList<TaskRow>& tasks) {
    // A row copies its task when it is built, so a field left out of this key stays stale on
    // screen until another one changes. Anything new that a row draws has to be added here.
    QStringList key;
    for (const TaskRow& task : tasks)
        key << task.id << task.ref << task.domain << task.text << task.title << task.column << task.section
            << task.source << kivDrawnPart(task.missed.value_or(false)) << kivDrawnPart(task.failed.value_or(false))
            << kivDrawnPart(task.checked) << task.runAt << task.doneWhen << task.stage << task.agentState;
    return kivDrawnKey(key);
}

}  // namespace

TasksListBody::TasksListBody(TaskActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions), model_(actions.model()) {
    setObjectName(QStringLiteral("tasksListBody"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(22, 12, 22, 12);
    barRow->setSpacing(8);
    captureField_ = new QLineEdit;
    captureField_->setPlaceholderText(QStringLiteral("Capture a task"));
    barRow->addWidget(kivField(captureField_), 1);
    domainPicker_ = new KivComboBox(bar);
    // Its choice, a domain such as "Home", would read as another control of the window.
    kivNamePickerByWhatItChooses(domainPicker_, QStringLiteral("Capture domain"));
    domainPicker_->setFixedWidth(140);
    barRow->addWidget(domainPicker_);
    captureButton_ = new KivButton(QStringLiteral("Capture"), KivPrimaryButtonStyle{}, bar);
    barRow->addWidget(captureButton_);
    column_->addWidget(bar);

    // Return in the field captures nothing: only the button does.
    connect(captureField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited reports typing only, not setText, so the text syncCaptureBar writes into the
        // field does not come back as an edit.
        actions_.setCaptureText(text);
        syncCaptureBar();
    });
    connect(domainPicker_, &QComboBox::activated, this,
            [this](int index) { actions_.setCaptureDomain(domainPicker_->itemData(index).toString()); });
    connect(captureButton_, &KivButton::clicked, this, [this] { actions_.captureTask(); });

    // The rows are built again only when what they draw changed; the capture bar, the rows' busy
    // state, the popover and the header update in place. The content is built first: the popover
    // is placed under its row.
    contentFollower_ = new ModelFollower(this, {&model_.tasks(), &model_.core()}, [this] { return drawnContentKey(); },
                                         [this] { renderContent(); });
    // The domains are followed here and not by the content follower, since they feed the capture
    // bar and no row.
    new ModelFollower(this, {&model_.tasks(), &model_.domains(), &model_.core()}, [this] { followInPlace(); });
    connect(&actions_, &TaskActions::changed, this, &TasksListBody::renderSoon);
    followInPlace();
}

TasksListBody::~TasksListBody() {
    // A popover does not outlive its list: showing the section again starts without one.
    if (popover_) actions_.state().schedulePopoverID.reset();
}

void TasksListBody::renderSoon() {
    // A click that changed the state must not see its own button rebuilt inside it.
    if (renderScheduled_) return;
    // Several changes before control returns to the event loop share one render: three signals in
    // a row start one timer.
    renderScheduled_ = true;
    // With this widget as the timer's context, the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before rendering, so a change made during the render schedules another pass and
        // is not lost.
        renderScheduled_ = false;
        render();
    });
}

void TasksListBody::render() {
    contentFollower_->follow();
    followInPlace();
}

// The rows count only while the list is shown: under a progress or message block, changed tasks
// cause no rebuild. The key and renderContent must go on using the same tasksContent result, or a
// change could be drawn late or not at all.
TasksListBody::ContentKey TasksListBody::drawnContentKey() const {
    const TasksContent content = tasksContent(tasksListFacts(model_));
    return {content.kind, content.text,
            content.kind == TasksContent::Kind::list ? tasksRowsKey(model_.tasks().tasks.get()) : QString()};
}

void TasksListBody::renderContent() {
    const TasksContent content = tasksContent(tasksListFacts(model_));
    QWidget* built = buildContent(content);
    // The swap needs both the old block and the new one, so content_ moves on only afterwards.
    kivSwapBlock(column_, content_, built, -1, 1);
    content_ = built;
    shownContent_ = content;
}

void TasksListBody::followInPlace() {
    syncCaptureBar();
    // The map holds only rows already built. A row built later reads the busy flag in its own
    // constructor.
    const bool busy = actions_.state().taskBusy;
    for (const QPointer<TaskRowView>& row : std::as_const(rowsByID_))
        if (row) row->setBusy(busy);
    syncPopover();
    updateHeader();
}

void TasksListBody::syncCaptureBar() {
    const TaskWindowState& state = actions_.state();
    // Compared first because setText moves the cursor to the end, which would disturb typing in
    // the middle of the text.
    if (captureField_->text() != state.taskCapture) captureField_->setText(state.taskCapture);
    const QList<DomainOption>& options = model_.domains().domainOptions.get();
    QStringList key;
    for (const DomainOption& option : options) key << option.name << option.label;
    // The picker is emptied and filled again only when a domain's name or label changed, not at
    // every pass.
    if (shownDomains_.changed(kivDrawnKey(key))) {
        domainPicker_->clear();
        for (const DomainOption& option : options) domainPicker_->addItem(option.label, option.name);
    }
    // This follows the refill, since clearing drops the selection. A domain that is not on offer
    // gives -1, which leaves the picker without a choice.
    domainPicker_->setCurrentIndex(domainPicker_->findData(state.taskDomain));
    captureButton_->setEnabled(taskCaptureEnabled(state.taskCapture, state.taskBusy, !options.isEmpty()));
}

QWidget* TasksListBody::buildContent(const TasksContent& content) {
    // The old rows are about to be replaced, so none of them may be found as an anchor. For a
    // progress or message block the map stays empty.
    rowsByID_.clear();
    switch (content.kind) {
    case TasksContent::Kind::loading: return activityCenteredProgress(content.text, this);
    case TasksContent::Kind::message: return activityEmptyState(ActivitySection::tasks, content.text, this);
    case TasksContent::Kind::list: break;
    }
    // The builder below keeps this copy, so an index asked for later still fits the count given
    // here, even if the model has since loaded another list.
    const QList<TaskRow> tasks = model_.tasks().tasks.get();
    return new MeetingLazyList(
        tasks.size(),
        [this, tasks](qsizetype index, QWidget* parent) {
            auto* row = new TaskRowView(tasks.at(index), actions_, parent);
            // A row built again for the same id takes over the entry, so lookups find the newest
            // one.
            rowsByID_.insert(row->task().id, row);
            return row;
        },
        this);
}

QList<TaskRowView*> TasksListBody::rows() const {
    // Collected from the widgets themselves, so it lists only the rows built so far, and none
    // before there is any content.
    QList<TaskRowView*> rows;
    if (content_)
        for (TaskRowView* row : content_->findChildren<TaskRowView*>()) rows << row;
    return rows;
}

void TasksListBody::syncPopover() {
    // A reference into the state, so the checks after a close see the id as it stands then.
    const std::optional<QString>& wanted = actions_.state().schedulePopoverID;
    if (popover_ && (!wanted || popover_->taskID() != *wanted)) {
        TaskSchedulePopover* closing = popover_;
        // Forgotten before it is closed: closing hides the popover, which reports to the actions,
        // and nothing run from there should find it here. If "a" is open and "b" is wanted, "a"
        // closes and the code below opens "b" in the same pass.
        popover_.clear();
        closing->close();
    }
    // A popover already open for the wanted id is kept, so a moment being edited survives a reload
    // of the rows.
    if (popover_) {
        popover_->setBusy(actions_.state().taskBusy);
        return;
    }
    if (!wanted) return;
    // An unknown id and a row already deleted both give a null pointer here and take the same way
    // out.
    const QPointer<TaskRowView> row = rowsByID_.value(*wanted);
    // The row went away with a reload: nothing to attach the popover to.
    if (!row) {
        actions_.schedulePopoverClosed(*wanted);
        return;
    }
    // The body is the parent, not the row, so the popover is not deleted when the rows are
    // rebuilt.
    popover_ = new TaskSchedulePopover(row->task(), actions_, this);
    popover_->popUpUnder(row->scheduleButton());
}

void TasksListBody::updateHeader() {
    // Built by the same function the feature uses for the section's header, so an update in place
    // cannot differ from it in form.
    ActivitySectionHeaderArguments header = tasksHeader(model_, actions_);
    followedHeader_.update(this, std::move(header));
}
