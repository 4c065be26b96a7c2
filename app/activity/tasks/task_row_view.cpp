// A task row.
#include "activity/tasks/task_row_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/tasks_colours.h"
#include "activity/tasks/tasks_rules.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_row_card.h"
#include "design/look/kiv_type.h"

namespace {

// Holds the row's marks and buttons: a click on a button that is off (a list command runs) stops
// here instead of reaching the card, which would open the sheet.
class TaskRowActionStrip : public QWidget {
public:
    explicit TaskRowActionStrip(QWidget* parent) : QWidget(parent) {}

protected:
    // The strip also covers the marks and the gaps between the buttons, so a click on "Missed" or
    // just beside a button ends here too and does not open the sheet.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

QWidget* taskRowTag(const QString& text, QWidget* parent) {
    QFont font = KivType::mono(8.5, KivType::Weight::semibold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    // The fill is handed over as a function of the widget instead of a ready colour, so the 6 %
    // tint comes from the primary text colour of the widget it is asked for.
    const SessionsTextColor fill = [](const QWidget* widget) {
        QColor colour = kivPrimaryTextColor(widget);
        colour.setAlphaF(0.06f);
        return colour;
    };
    auto* tag = new SessionsCapsule(text, font, sessionsSecondaryColor(), fill, QMargins(6, 2, 6, 2), parent);
    tag->setObjectName(QStringLiteral("taskTag"));
    return tag;
}

SessionsText* taskRowMark(const QString& text, const KivColor& colour, QWidget* parent) {
    // Resolving against the light appearance fixes the shade here: a mark keeps its light colour
    // in a dark window too.
    auto* mark = new SessionsText(text, KivType::body(10.5, KivType::Weight::semibold),
                                  sessionsFixedColor(colour.resolved(KivAppearance::light)), parent);
    mark->setObjectName(QStringLiteral("taskMark"));
    return mark;
}

}  // namespace

// The row keeps its own copy of the task and has no way to take another, so a changed task needs a
// new row. Only the busy state changes after construction, through setBusy.
TaskRowView::TaskRowView(const TaskRow& task, TaskActions& actions, QWidget* parent) : QWidget(parent), task_(task) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* textArea = new QWidget(content);
    auto* column = new QVBoxLayout(textArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* text = new SessionsText(taskDisplayText(task), KivType::body(13.5), sessionsPrimaryColor(), textArea);
    text->setObjectName(QStringLiteral("taskText"));
    text->setWraps();
    column->addWidget(text);
    auto* tags = new QHBoxLayout;
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(6);
    for (const QString& tag : taskRowTags(task)) tags->addWidget(taskRowTag(tag, textArea));
    if (const std::optional<QString> note = taskRowRunNowNote(task)) {
        auto* why = new SessionsText(*note, KivType::body(10.5), sessionsSecondaryColor(), textArea);
        why->setObjectName(QStringLiteral("taskRunNowNote"));
        tags->addWidget(why);
    }
    // The stretch takes the spare width, so the tags and the note stay together at the leading
    // edge.
    tags->addStretch(1);
    column->addLayout(tags);
    // The text area has the only stretch factor and gets the width the buttons leave. Both sides
    // are aligned to the top, so the buttons stay level with the first line when the text wraps.
    row->addWidget(textArea, 1, Qt::AlignTop);
    row->addSpacing(8);

    auto* strip = new TaskRowActionStrip(content);
    auto* actionsRow = new QHBoxLayout(strip);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(10);
    // An unset flag counts as false. The two flags are tested apart, so a task with both shows
    // "Missed" and then "Failed".
    if (task.missed.value_or(false))
        actionsRow->addWidget(taskRowMark(QStringLiteral("Missed"), KivPalette::amber, strip), 0, Qt::AlignTop);
    if (task.failed.value_or(false))
        actionsRow->addWidget(taskRowMark(QStringLiteral("Failed"), taskRed, strip), 0, Qt::AlignTop);
    schedule_ = new KivButton(QStringLiteral("Schedule"), KivQuietButtonStyle{}, strip);
    run_ = new KivButton(QStringLiteral("Run now"), KivQuietButtonStyle{}, strip);
    // The tip is set once from the task, and setBusy leaves it alone: it does not say that a
    // running command is what turned the button off.
    run_->setToolTip(taskRunNowBlockedReason(task));
    check_ = new KivButton(taskCheckTitle(task.checked), KivQuietButtonStyle{}, strip);
    // Every row has the same three buttons: a screen reader hears whose each one is.
    for (KivButton* button : {schedule_, run_, check_}) {
        button->setAccessibleName(taskRowButtonName(button->text(), task));
        actionsRow->addWidget(button, 0, Qt::AlignTop);
    }
    row->addWidget(strip, 0, Qt::AlignTop);

    card_ = kivRowCard(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    // Each handler carries its own copy of the task, so it does not depend on the row's member
    // during the call. The actions are only pointed to and must outlive the row.
    TaskActions* target = &actions;
    // The text, the tags and the blank space all reach the card, which opens the sheet.
    connect(card_, &KivRowCard::clicked, this, [target, task] { target->openTaskDetail(task); });
    connect(schedule_, &KivButton::clicked, this, [target, task] { target->openSchedulePopover(task); });
    connect(run_, &KivButton::clicked, this, [target, task] { target->runTask(task); });
    connect(check_, &KivButton::clicked, this, [target, task] { target->checkTask(task); });
    // This comes last because setBusy touches all three buttons. A row built while a command runs
    // starts with them off.
    setBusy(actions.state().taskBusy);
}

void TaskRowView::setBusy(bool busy) {
    for (KivButton* button : {schedule_, check_}) button->setEnabled(!busy);
    // Two conditions must hold: with busy false, a task that may not run now still keeps this
    // button off, while the other two come on.
    run_->setEnabled(!busy && taskRunNowAllowed(task_));
}
