// The Tasks section's feature.
#include "activity/tasks/tasks_feature.h"

#include "activity/activity_window_host.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_detail_sheet.h"
#include "activity/tasks/tasks_list_view.h"
#include "controller/controller_model.h"

TasksFeature::TasksFeature(ControllerModel& model) : model_(model), watcher_(std::make_unique<QObject>()) {}

TasksFeature::~TasksFeature() = default;

ActivityFeatureFactory TasksFeature::factory() {
    return [](ControllerModel& model) { return std::make_unique<TasksFeature>(model); };
}

void TasksFeature::attach(ActivityWindowHost& host) {
    actions_ = std::make_unique<TaskActions>(model_, host.windowState().tasks);
    // A loaded list changes the home card's count.
    QObject::connect(&model_.tasks(), &ModelState::changed, watcher_.get(), [&host] { host.windowStateChanged(); });
    // The capture domain follows the offered domains as soon as they change, so the picker never
    // shows one domain while captures go to another that the server may not know.
    domainFollower_ = model_.domains().domainOptions.follow([this](const QList<DomainOption>&) {
        if (actions_) actions_->reconcileTaskDomain();
    });
}

bool TasksFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    switch (call.operation) {
    case ActivityOperation::loadTasks:
        model_.tasks().loadTasks(true, done);
        return true;
    case ActivityOperation::reconcileTaskDomain:
        if (actions_) actions_->reconcileTaskDomain();
        if (done) done();
        return true;
    default:
        return false;
    }
}

std::optional<bool> TasksFeature::listIsEmpty(ActivityList list) const {
    if (list != ActivityList::tasks) return std::nullopt;
    return model_.tasks().tasks.get().isEmpty();
}

void TasksFeature::fillHomeFacts(ActivityHomeFacts& facts) const { facts.tasks = model_.tasks().tasks.get().size(); }

QWidget* TasksFeature::listBody(ActivityWindowHost&) {
    if (!actions_) return nullptr;
    return new TasksListBody(*actions_);
}

std::optional<ActivitySectionHeaderArguments> TasksFeature::listHeader(ActivityWindowHost&) {
    if (!actions_) return std::nullopt;
    return tasksHeader(model_, *actions_);
}

QWidget* TasksFeature::listOverlay(ActivityWindowHost&) {
    if (!actions_) return nullptr;
    return new TaskDetailOverlay(*actions_);
}

bool TasksFeature::listShowsFailure(const ActivityWindowState&) const {
    // The poll of the sections' marks asks the tasks route too: a failure it finds while the rows
    // stand is one the list does not say yet, and a load now says it over them.
    const std::optional<ActivitySignals>& marks = model_.activitySignals().activitySignals.get();
    const std::optional<ActivitySignals::Mark> mark =
        marks ? marks->mark(sectionRawValue(ActivitySection::tasks)) : std::nullopt;
    return model_.tasks().tasksError->has_value() || (mark && !mark->needsYou);
}
