#pragma once
// The Tasks feature's share of the model: the open tasks of the last load, the load itself, the
// eight task commands and the saving of the user's list of domain names. Every change goes to
// the server through one helper command and is followed by a reload of the whole list; nothing
// here edits a row by itself. One error text serves the load, the commands and the domain save.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controller/core/controller_services.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "models/tasks/task_row.h"

class DomainOptionsState;

// How a task command or the domain save ends: its failure's description, or none after a success.
using TaskCommandDone = std::function<void(std::optional<QString> failure)>;

class TasksState final : public ModelState {
public:
    // domains is only used once a save answers, so it may still be under construction here.
    TasksState(const ControllerServices& services, DomainOptionsState& domains, QObject* parent = nullptr);

    // The open tasks of the last successful load, in the helper's order.
    Published<QList<TaskRow>> tasks{*this, {}};
    // True while a load runs.
    Published<bool> tasksLoading{*this, false};
    // The failure of the last load, task command or domain save; none after a success.
    Published<std::optional<QString>> tasksError{*this, std::nullopt};

    // Runs "tasks --limit 30" (30 s). A successful answer replaces the list (its rows without a
    // usable id left out) and clears the error; a failure keeps the rows and sets the error.
    // While a load runs, an unforced call ends at once and a forced one waits for it to end, then
    // starts a fresh load. Only the newest load started publishes what it got: an older one
    // ending after it changes nothing. done runs when this call's part is over; it never reports
    // a failure.
    void loadTasks(bool force = false, std::function<void()> done = {});

    // The task commands (30 s each). On success the error clears, the list is reloaded (forced)
    // and done then receives none, even when that reload failed; on failure the error is set and
    // done receives it, without a reload. Nothing is checked here: the helper refuses empty values.
    // Texts travel on standard input, exactly as given, never on the command line.
    void captureTask(const QString& domain, const QString& text, const std::optional<QString>& runAt,
                     TaskCommandDone done = {});
    void scheduleTask(const QString& id, const QString& domain, const QString& runAt, TaskCommandDone done = {});
    void setTaskText(const QString& id, const QString& domain, const QString& text, TaskCommandDone done = {});
    // stage: "planning", "active" or "review".
    void setTaskStage(const QString& id, const QString& domain, const QString& stage, TaskCommandDone done = {});
    // An empty or blank finish line clears it.
    void setTaskDoneWhen(const QString& id, const QString& domain, const QString& doneWhen, TaskCommandDone done = {});
    // true marks the task done, false reopens it.
    void setTaskChecked(const QString& id, const QString& domain, bool checked, TaskCommandDone done = {});
    void moveTask(const QString& id, const QString& domain, const QString& section, TaskCommandDone done = {});
    void runTask(const QString& id, const QString& domain, TaskCommandDone done = {});

    // Runs "set-domains" with a "--name" pair per name, in order (30 s). On success the reply's
    // domains replace the domain list unless it names none, and the error clears; on failure the
    // error is set. Neither list is reloaded.
    void saveDomains(const QStringList& names, TaskCommandDone done = {});

private:
    // Every load and command, the domain save included.
    static constexpr double commandLimitSeconds = 30;

    // One running load and the forced calls waiting for it to end.
    struct TaskLoad {
        std::vector<std::function<void()>> waiters;
    };

    void startLoad(std::function<void()> done);
    void publishLoad(const HelperResult& result);
    void runTaskCommand(QStringList arguments, std::optional<QByteArray> standardInput, TaskCommandDone done);

    const ControllerServices& services_;
    DomainOptionsState& domains_;
    HelperCallGroup calls_;
    // The newest started load, until the call that started it sees it end.
    std::shared_ptr<TaskLoad> tasksLoadInFlight_;
    // Counts the loads started, so that an older load's end never clears a newer one's slot.
    qint64 tasksLoadGeneration_ = 0;
};
