// Loading the task list and saving the domain list.
#include "controller/tasks/tasks_state.h"

#include "controller/tasks/domain_options_state.h"

TasksState::TasksState(const ControllerServices& services, DomainOptionsState& domains, QObject* parent)
    : ModelState(parent), services_(services), domains_(domains) {}

void TasksState::loadTasks(bool force, std::function<void()> done) {
    if (tasksLoadInFlight_) {
        if (!force) {
            // The running load still publishes its rows; this caller does not wait for them.
            if (done) done();
            return;
        }
        tasksLoadInFlight_->waiters.push_back([this, done = std::move(done)]() mutable { startLoad(std::move(done)); });
        return;
    }
    startLoad(std::move(done));
}

void TasksState::startLoad(std::function<void()> done) {
    const qint64 generation = ++tasksLoadGeneration_;
    auto load = std::make_shared<TaskLoad>();
    tasksLoadInFlight_ = load;
    tasksLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("tasks"), QStringLiteral("--limit"), QStringLiteral("30")},
                          commandLimitSeconds);
    calls_.add(services_.helper.run(request, this,
                                    [this, generation, load, done = std::move(done)](const HelperResult& result) {
                                        if (result.wasCancelled()) return;
                                        // A later call has started a newer load when the generation moved on; that one
                                        // owns the slot and the list: an older answer ending after it is not shown.
                                        if (tasksLoadGeneration_ == generation) {
                                            publishLoad(result);
                                            tasksLoadInFlight_.reset();
                                        }
                                        if (done) done();
                                        for (std::function<void()>& waiter : load->waiters) waiter();
                                    }));
}

void TasksState::publishLoad(const HelperResult& result) {
    if (result.succeeded()) {
        tasks.set(TaskRow::decodeList(result.response().details.value(QStringLiteral("tasks"))));
        tasksError.set(std::nullopt);
    } else {
        tasksError.set(result.error().errorDescription());
    }
    tasksLoading.set(false);
}

void TasksState::saveDomains(const QStringList& names, TaskCommandDone done) {
    HelperRequest request(QStringList{QStringLiteral("set-domains")}, commandLimitSeconds);
    for (const QString& name : names) request.arguments << QStringLiteral("--name") << name;
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.wasCancelled()) return;
        std::optional<QString> failure;
        if (result.succeeded()) {
            const QList<DomainOption> options =
                DomainOption::decodeList(result.response().details.value(QStringLiteral("domains")));
            if (!options.isEmpty()) domains_.domainOptions.set(options);
            tasksError.set(std::nullopt);
        } else {
            failure = result.error().errorDescription();
            tasksError.set(failure);
        }
        if (done) done(failure);
    }));
}
