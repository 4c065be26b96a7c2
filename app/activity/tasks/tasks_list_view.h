#pragma once
// The Tasks section below its header: the capture bar (field, domain picker, "Capture") and one
// content area (a progress, a placeholder sentence, or the lazily built rows). It keeps no task
// data: every change of the model or of the section's window state draws it again, and the
// header in the frame above follows the same facts. It also holds the one schedule popover.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <tuple>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/tasks/task_row_view.h"
#include "activity/tasks/task_schedule_popover.h"
#include "activity/tasks/tasks_rules.h"
#include "controller/core/model_follower.h"

class ControllerModel;
class KivButton;
class ModelFollower;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class TaskActions;

// The model's facts for the status line and the content rule.
TasksListFacts tasksListFacts(ControllerModel& model);
// "Tasks", the status line, Refresh (off while the list loads) and the stats.
ActivitySectionHeaderArguments tasksHeader(ControllerModel& model, TaskActions& actions);

class TasksListBody : public QWidget {
    Q_OBJECT
public:
    TasksListBody(TaskActions& actions, QWidget* parent = nullptr);
    ~TasksListBody() override;

    void render();

    TaskActions& actions() const { return actions_; }
    QLineEdit* captureField() const { return captureField_; }
    QComboBox* domainPicker() const { return domainPicker_; }
    KivButton* captureButton() const { return captureButton_; }
    TasksContent contentState() const { return shownContent_; }
    QWidget* content() const { return content_; }
    // The rows built so far, in list order.
    QList<TaskRowView*> rows() const;
    TaskSchedulePopover* popover() const { return popover_; }

private:
    void renderSoon();
    // What the content area draws: its kind, its sentence and the rows' drawn fields.
    using ContentKey = std::tuple<TasksContent::Kind, QString, QString>;
    ContentKey drawnContentKey() const;
    void renderContent();
    void followInPlace();
    void syncCaptureBar();
    void syncPopover();
    void updateHeader();
    QWidget* buildContent(const TasksContent& content);

    TaskActions& actions_;
    ControllerModel& model_;
    QVBoxLayout* column_;
    QLineEdit* captureField_;
    QComboBox* domainPicker_;
    KivButton* captureButton_;
    QWidget* content_ = nullptr;
    TasksContent shownContent_;
    ModelFollower* contentFollower_ = nullptr;
    ActivityFollowedHeader followedHeader_;
    KivShownKey<QString> shownDomains_;
    QHash<QString, QPointer<TaskRowView>> rowsByID_;
    QPointer<TaskSchedulePopover> popover_;
    bool renderScheduled_ = false;
};
