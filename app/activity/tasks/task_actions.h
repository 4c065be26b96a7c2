#pragma once
// What the Tasks section does, apart from drawing: capture, the rows' quick actions, the schedule
// popover's state and the detail sheet with its one runner. It reads and writes the window's task
// state and runs the model's task commands; every view of the section calls these and redraws on
// `changed`. The sheet's copy of its task lives here, since the window state keeps only its id.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "activity/activity_window_state.h"
#include "controller/tasks/tasks_state.h"
#include "models/tasks/task_row.h"

class ControllerModel;

class TaskActions final : public QObject {
    Q_OBJECT
public:
    TaskActions(ControllerModel& model, TaskWindowState& state, QObject* parent = nullptr);

    ControllerModel& model() const { return model_; }
    TaskWindowState& state() const { return state_; }
    // The task whose sheet is open: a copy taken when it opened (or refreshed by a "Set").
    const std::optional<TaskRow>& taskDetail() const { return taskDetail_; }
    // Changes whenever a sheet opens or closes.
    quint64 sheetGeneration() const { return sheetGeneration_; }

    // Keeps the capture domain among the offered ones (see reconcileTaskDomain in the rules).
    void reconcileTaskDomain();
    // The header's Refresh: domains (forced), the capture domain, then the list (forced).
    void refresh();
    // The capture field changed as the user typed.
    void setCaptureText(const QString& text);
    void setCaptureDomain(const QString& domain);
    // Files the field's trimmed text in the capture domain's inbox. The field empties on success
    // only while it still holds the text sent, so what was typed meanwhile stays.
    void captureTask();
    void runTask(const TaskRow& task);
    // Marks the task done, or open again when it is done.
    void checkTask(const TaskRow& task);

    // The picker's starting moment for the task: its run-at time, else the present moment.
    void prepareSchedule(const TaskRow& task);
    void setRunAt(const QDateTime& moment);
    // The stamp of the picked moment, as the server receives it.
    QString taskRunAtStamp() const;
    // The row's "Schedule": prepares the moment and opens that row's popover (closing any other).
    void openSchedulePopover(const TaskRow& task);
    // The popover with this id was dismissed; a newer popover's id is left alone.
    void schedulePopoverClosed(const QString& id);
    // The popover's "Set": schedules at the picked moment, then closes the popover either way.
    void scheduleFromPopover(const TaskRow& task);

    void openTaskDetail(const TaskRow& task);
    void closeTaskDetail();
    void setDetailDraft(const QString& text);
    void setDoneWhenDraft(const QString& text);
    // A detail action runs one command and reports how it ended.
    using DetailAction = std::function<void(TaskCommandDone)>;
    // Runs one action of the open sheet: busy and no error while it runs; its error, or closing
    // (when asked), once it ends. An action's result belongs to the sheet that started it: after
    // that sheet closed, or another opened, it changes nothing.
    void runDetailAction(DetailAction action, bool closeOnSuccess = true, std::function<void()> afterSuccess = {});

    // The sheet's buttons.
    void saveDetailText();
    // Keeps the sheet open and shows the reloaded task, so its finish-line rules follow the change.
    void setDetailDoneWhen();
    void toggleDetailChecked();
    void moveDetailToInbox();
    void scheduleDetail();
    void runDetailNow();
    void setDetailStage(const QString& stage);

signals:
    void changed();

private:
    // Runs a list command under taskBusy.
    void runListCommand(const std::function<void(TaskCommandDone)>& command, std::function<void()> afterEnd = {});
    void takeReloadedDetail();

    ControllerModel& model_;
    TaskWindowState& state_;
    std::optional<TaskRow> taskDetail_;
    // Counts sheet openings and closings: an action's result applies only to the sheet it started in.
    quint64 sheetGeneration_ = 0;
};
