// Loading the task list and saving the domain list, and the task commands: one helper run each, then
// a forced reload of the whole list.
#include "controller/tasks/tasks_state.h"

#include "controller/tasks/domain_options_state.h"

// Runs the helper's task commands and publishes what comes back. The task commands only build
// their arguments and hand them to runTaskCommand, which after a success forces loadTasks, so that
// the rows shown are the server's. Loads are numbered: startLoad takes the next generation and the
// slot in tasksLoadInFlight_, and only a load whose number is still current publishes its result
// and frees the slot. A cancelled run returns at once, without touching the published values or
// calling done.
TasksState::TasksState(const ControllerServices& services, DomainOptionsState& domains, QObject* parent)
    : ModelState(parent), services_(services), domains_(domains) {}

void TasksState::loadTasks(bool force, std::function<void()> done) {
    if (tasksLoadInFlight_) {
        if (!force) {
            // The running load still publishes its rows; this caller does not wait for them.
            if (done) done();
            return;
        }
        // A forced caller may have just changed a task, and the running load could have read the
        // list before that change, so its answer does not count here. The waiter is mutable
        // because it moves done out, and so it may run only once.
        tasksLoadInFlight_->waiters.push_back([this, done = std::move(done)]() mutable { startLoad(std::move(done)); });
        return;
    }
    startLoad(std::move(done));
}

void TasksState::startLoad(std::function<void()> done) {
    // Two forced calls waiting on load 1 both start when it ends, as loads 2 and 3. The generation
    // is then 3, so load 2 publishes nothing, whichever of the two ends first, and load 3 sets the
    // rows.
    const qint64 generation = ++tasksLoadGeneration_;
    // Shared by the slot and the callback below, so the waiters survive when a newer load takes
    // the slot.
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
                                            // Freed before done and the waiters run: done may call
                                            // loadTasks, which must not find an ended load there
                                            // and wait on it.
                                            tasksLoadInFlight_.reset();
                                        }
                                        if (done) done();
                                        // Runs after a failed or overtaken load too, since the
                                        // waiting calls need a fresh load of their own either way.
                                        for (std::function<void()>& waiter : load->waiters) waiter();
                                    }));
}

void TasksState::publishLoad(const HelperResult& result) {
    if (result.succeeded()) {
        tasks.setKeepingEqual(TaskRow::decodeList(result.response().details.value(QStringLiteral("tasks"))));
        tasksError.set(std::nullopt);
    } else {
        tasksError.set(result.error().errorDescription());
    }
    // Reached only for the newest load, so an older one that ends cannot switch the flag off while
    // a newer one still runs.
    tasksLoading.set(false);
}

void TasksState::saveDomains(const QStringList& names, TaskCommandDone done) {
    HelperRequest request(QStringList{QStringLiteral("set-domains")}, commandLimitSeconds);
    // The names work and home give "set-domains --name work --name home"; an empty list sends the
    // bare subcommand.
    for (const QString& name : names) request.arguments << QStringLiteral("--name") << name;
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.wasCancelled()) return;
        // Stays none after a success, so done and tasksError report the same outcome.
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

void TasksState::captureTask(const QString& domain, const QString& text, const std::optional<QString>& runAt,
                             TaskCommandDone done) {
    QStringList arguments{QStringLiteral("task-capture"), QStringLiteral("--domain"), domain,
                          QStringLiteral("--section"), QStringLiteral("inbox")};
    // An empty time counts as no time: the option is left out rather than sent with an empty
    // value.
    if (runAt && !runAt->isEmpty()) arguments << QStringLiteral("--run-at") << *runAt;
    runTaskCommand(std::move(arguments), text.toUtf8(), std::move(done));
}

void TasksState::scheduleTask(const QString& id, const QString& domain, const QString& runAt, TaskCommandDone done) {
    runTaskCommand({QStringLiteral("task-schedule"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain,
                    QStringLiteral("--run-at"), runAt},
                   std::nullopt, std::move(done));
}

void TasksState::setTaskText(const QString& id, const QString& domain, const QString& text, TaskCommandDone done) {
    // On standard input: an argument is visible to every local process, holds at most 128 KiB, and
    // a text beginning "--" would never be read as an option's value.
    runTaskCommand({QStringLiteral("task-set-text"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain},
                   text.toUtf8(), std::move(done));
}

void TasksState::setTaskStage(const QString& id, const QString& domain, const QString& stage, TaskCommandDone done) {
    runTaskCommand({QStringLiteral("task-set-stage"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain,
                    QStringLiteral("--stage"), stage},
                   std::nullopt, std::move(done));
}

void TasksState::setTaskDoneWhen(const QString& id, const QString& domain, const QString& doneWhen,
                                 TaskCommandDone done) {
    // On standard input for the same reasons as the task text.
    runTaskCommand(
        {QStringLiteral("task-set-done-when"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain},
        doneWhen.toUtf8(), std::move(done));
}

void TasksState::setTaskChecked(const QString& id, const QString& domain, bool checked, TaskCommandDone done) {
    // One subcommand serves both directions: bare it checks the task, with "--uncheck" it reopens
    // it.
    QStringList arguments{QStringLiteral("task-check"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain};
    if (!checked) arguments << QStringLiteral("--uncheck");
    runTaskCommand(std::move(arguments), std::nullopt, std::move(done));
}

void TasksState::moveTask(const QString& id, const QString& domain, const QString& section, TaskCommandDone done) {
    runTaskCommand({QStringLiteral("task-move"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain,
                    QStringLiteral("--section"), section},
                   std::nullopt, std::move(done));
}

void TasksState::runTask(const QString& id, const QString& domain, TaskCommandDone done) {
    runTaskCommand({QStringLiteral("task-run"), QStringLiteral("--id"), id, QStringLiteral("--domain"), domain},
                   std::nullopt, std::move(done));
}

// The shared path of the eight task commands. On success done is held back until the reload it
// forces has ended, so a caller told of the success does not act before that. It is copied into
// the reload's callback, because the enclosing lambda is not mutable and holds it as const.
void TasksState::runTaskCommand(QStringList arguments, std::optional<QByteArray> standardInput, TaskCommandDone done) {
    HelperRequest request(std::move(arguments), commandLimitSeconds, std::move(standardInput));
    calls_.add(services_.helper.run(request, this, [this, done = std::move(done)](const HelperResult& result) {
        if (result.wasCancelled()) return;
        if (!result.succeeded()) {
            const QString failure = result.error().errorDescription();
            tasksError.set(failure);
            if (done) done(failure);
            return;
        }
        // Cleared before the reload, so a failed reload leaves its own text.
        tasksError.set(std::nullopt);
        loadTasks(true, [done] {
            if (done) done(std::nullopt);
        });
    }));
}
