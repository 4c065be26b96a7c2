#pragma once
// The card in which the user works on one task, and the layer that lays it over the whole Tasks
// section. The sheet shows the task's text in an editor, its finish line, its facts and the
// action rows; every action goes through TaskActions' one runner. The layer is a scrim (black at
// 16 %) that closes the sheet on a click unless an action runs; it hides while no sheet is open.

#include <QPointer>
#include <QWidget>

#include "controller/core/model_follower.h"
#include "design/access/kiv_sheet_layer.h"
#include "models/tasks/task_row.h"

class KivButton;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class SessionsText;
class TaskActions;

class TaskDetailSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 520;

    TaskDetailSheet(const TaskRow& task, TaskActions& actions, QWidget* parent = nullptr);

    const TaskRow& task() const { return task_; }
    // Follows the busy flag, the error and the drafts of the window state.
    void sync();

    SessionsText* title() const { return title_; }
    SessionsText* doneWhenCaption() const { return doneWhenCaption_; }
    SessionsText* warning() const { return warning_; }
    SessionsText* error() const { return error_; }
    QPlainTextEdit* editor() const { return editor_; }
    QLineEdit* doneWhenField() const { return doneWhen_; }
    QDateTimeEdit* picker() const { return picker_; }
    KivButton* closeButton() const { return close_; }
    KivButton* saveButton() const { return save_; }
    KivButton* setButton() const { return set_; }
    KivButton* checkButton() const { return check_; }
    KivButton* toInboxButton() const { return toInbox_; }
    KivButton* scheduleButton() const { return schedule_; }
    KivButton* runNowButton() const { return runNow_; }
    QList<KivButton*> stageButtons() const { return stages_; }

private:
    QWidget* factsBlock();

    TaskRow task_;
    TaskActions& actions_;
    SessionsText* title_;
    SessionsText* doneWhenCaption_;
    SessionsText* warning_ = nullptr;
    SessionsText* error_;
    QPlainTextEdit* editor_;
    QLineEdit* doneWhen_;
    QDateTimeEdit* picker_;
    KivButton* close_;
    KivButton* save_;
    KivButton* set_;
    KivButton* check_;
    KivButton* toInbox_;
    KivButton* schedule_;
    KivButton* runNow_;
    QList<KivButton*> stages_;
};

class TaskDetailOverlay : public KivSheetLayer {
    Q_OBJECT
public:
    explicit TaskDetailOverlay(TaskActions& actions, QWidget* parent = nullptr);

    // Escape closes the sheet as "Close" does.
    void cancelFromKeyboard() override;

    // The sheet shown; null while none is open.
    TaskDetailSheet* sheet() const { return sheet_; }
    QWidget* card() const { return card_; }
    // Shows, rebuilds or hides the sheet for the open task.
    void render();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();

    TaskActions& actions_;
    QWidget* card_;
    QPointer<TaskDetailSheet> sheet_;
    // What the shown sheet was built from: a new task, or a refreshed copy, builds it again.
    KivShownKey<QString> shownSheet_;
    bool pressedOnScrim_ = false;
};
