#pragma once
// One open task in the Tasks list: its text (wrapped, never cut) over its domain, column and
// section tags, the "Missed" and "Failed" marks, and the quick actions "Schedule", "Run now" and
// "Done"/"Reopen". A click on the card outside the buttons opens the task's detail sheet, also
// while a list command runs; the buttons are off while one does.

#include <QWidget>

#include "models/tasks/task_row.h"

class KivButton;
class KivRowCard;
class TaskActions;

class TaskRowView : public QWidget {
    Q_OBJECT
public:
    TaskRowView(const TaskRow& task, TaskActions& actions, QWidget* parent = nullptr);

    const TaskRow& task() const { return task_; }
    KivRowCard* card() const { return card_; }
    KivButton* scheduleButton() const { return schedule_; }
    KivButton* runButton() const { return run_; }
    KivButton* checkButton() const { return check_; }
    // Follows the list's busy flag.
    void setBusy(bool busy);

private:
    TaskRow task_;
    KivRowCard* card_;
    KivButton* schedule_;
    KivButton* run_;
    KivButton* check_;
};
