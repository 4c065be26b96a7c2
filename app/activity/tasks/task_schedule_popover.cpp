// The schedule popover.
#include "activity/tasks/task_schedule_popover.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_schedule_picker.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"

TaskSchedulePopover::TaskSchedulePopover(const TaskRow& task, TaskActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Popup), task_(task), actions_(actions) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("taskSchedulePopover"));
    setMinimumWidth(220);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(new SessionsText(QStringLiteral("Schedule for"), KivType::body(11), sessionsSecondaryColor(), this));
    const TaskSchedulePicker schedule = makeTaskSchedulePicker(actions.state().taskRunAt.toLocalTime(), this);
    picker_ = schedule.picker;
    // Set stands on the field's line, as the sheet's Schedule does: the calendar drops below the
    // field (or opens above it) and so never covers it.
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(schedule.field, 1);
    set_ = new KivButton(QStringLiteral("Set"), KivPrimaryButtonStyle{}, this);
    line->addWidget(set_);
    column->addLayout(line);

    TaskActions* target = &actions;
    connect(picker_, &QDateTimeEdit::dateTimeChanged, this, [target](const QDateTime& moment) { target->setRunAt(moment); });
    connect(set_, &KivButton::clicked, this, [target, task] { target->scheduleFromPopover(task); });
    setBusy(actions.state().taskBusy);
}

void TaskSchedulePopover::setBusy(bool busy) { set_->setEnabled(!busy); }

void TaskSchedulePopover::popUpUnder(QWidget* anchor) {
    adjustSize();
    move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    show();
}

void TaskSchedulePopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    actions_.schedulePopoverClosed(task_.id);
}

void TaskSchedulePopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
