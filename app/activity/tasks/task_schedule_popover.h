#pragma once
// The small window a row's "Schedule" opens under its button: the caption "Schedule for", a date
// and time picker (to the minute, with a calendar, no lower or upper limit, so a past moment can
// be sent) and "Set". It is a popup: a click outside closes it, and closing by any means reports
// the task's id so the window state forgets the open popover.

#include <QWidget>

#include "models/tasks/task_row.h"

class QDateTimeEdit;
class KivButton;
class TaskActions;

class TaskSchedulePopover : public QWidget {
    Q_OBJECT
public:
    TaskSchedulePopover(const TaskRow& task, TaskActions& actions, QWidget* parent = nullptr);

    const QString& taskID() const { return task_.id; }
    QDateTimeEdit* picker() const { return picker_; }
    KivButton* setButton() const { return set_; }
    // Follows the list's busy flag.
    void setBusy(bool busy);
    // Shows the popover just under `anchor`, its leading edge at the anchor's.
    void popUpUnder(QWidget* anchor);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TaskRow task_;
    TaskActions& actions_;
    QDateTimeEdit* picker_;
    KivButton* set_;
};
