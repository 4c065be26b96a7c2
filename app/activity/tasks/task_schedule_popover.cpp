// The schedule popover.
#include "activity/tasks/task_schedule_popover.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "activity/sessions/sessions_widgets.h"
#include "activity/tasks/task_actions.h"
#include "activity/tasks/task_schedule_picker.h"
#include "design/buttons/kiv_button.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// The gap in pixels between the anchor and the card, the same whether the card stands below or
// above.
constexpr int cardMargin = 4;

}  // namespace

TaskSchedulePopover::TaskSchedulePopover(const TaskRow& task, TaskActions& actions, QWidget* parent)
    : KivSheetLayer(parent), task_(task), actions_(actions), card_(new QWidget(this)) {
    // Closing also deletes the popover, so whoever keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("taskSchedulePopover"));
    setSheetTitle(QStringLiteral("Schedule for"));
    card_->setMinimumWidth(220);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(new SessionsText(QStringLiteral("Schedule for"), KivType::body(11), sessionsSecondaryColor(), card_));
    const TaskSchedulePicker schedule = makeTaskSchedulePicker(actions.state().taskRunAt.toLocalTime(), card_);
    picker_ = schedule.picker;
    // Set stands on the field's line, as the sheet's Schedule does: the calendar drops below the
    // field (or opens above it) and so never covers it.
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(schedule.field, 1);
    set_ = new KivButton(QStringLiteral("Set"), KivPrimaryButtonStyle{}, card_);
    line->addWidget(set_);
    column->addLayout(line);
    // An explicit hide keeps the layer from appearing together with its parent before popUpUnder
    // has placed the card.
    hide();
    // No layout manages the layer, so it watches its parent's resizes to keep covering it.
    if (parent) parent->installEventFilter(this);

    TaskActions* target = &actions;
    // Connected after the picker has its starting moment, so building the popover writes nothing
    // back. Each later change goes to the state at once, which is why Set passes only the task.
    connect(picker_, &QDateTimeEdit::dateTimeChanged, this, [target](const QDateTime& moment) { target->setRunAt(moment); });
    connect(set_, &KivButton::clicked, this, [target, task] { target->scheduleFromPopover(task); });
    setBusy(actions.state().taskBusy);
}

void TaskSchedulePopover::setBusy(bool busy) { set_->setEnabled(!busy); }

void TaskSchedulePopover::popUpUnder(QWidget* anchor) {
    // The anchor is kept because placeCard runs again whenever the list is resized.
    anchor_ = anchor;
    placeCard();
    show();
    raise();
}

void TaskSchedulePopover::placeCard() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    const QSize size = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    // Example: in a list 600 high, a button 30 high at y 500 puts a card 100 high at 534. It would
    // end at 634, so it moves to 500 - 4 - 100 = 396. Without an anchor the card starts at the top
    // left corner.
    QPoint place = anchor_ ? anchor_->mapTo(parentWidget(), QPoint(0, anchor_->height() + cardMargin)) : QPoint();
    // Kept inside the list: above its button when there is no room below.
    if (anchor_ && place.y() + size.height() > height())
        place.setY(anchor_->mapTo(parentWidget(), QPoint(0, 0)).y() - cardMargin - size.height());
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow: a card 220 wide in a list 200 wide gets the range 0 to 0 and starts at the left
    // edge.
    place.setX(std::clamp(place.x(), 0, std::max(0, width() - size.width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, height() - size.height())));
    card_->setGeometry(QRect(place, size));
}

bool TaskSchedulePopover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) placeCard();
    return KivSheetLayer::eventFilter(watched, event);
}

void TaskSchedulePopover::hideEvent(QHideEvent* event) {
    // The id comes from the popover's own copy of the task, so the report works even when the row
    // is already gone.
    KivSheetLayer::hideEvent(event);
    // Closed, or gone with its list (another section, the window closing): either way forgotten.
    actions_.schedulePopoverClosed(task_.id);
}

void TaskSchedulePopover::mousePressEvent(QMouseEvent* event) {
    // Accepted in every case, so a press beside the card closes the popover without also acting on
    // the list beneath.
    event->accept();
    if (!card_->geometry().contains(event->position().toPoint())) close();
}

void TaskSchedulePopover::paintEvent(QPaintEvent*) {
    // The layer itself is clear: the list stays in sight around the card.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path, so the half pixel inset puts the border on
    // whole pixels: a card from 10 to 230 is outlined from 10.5 to 229.5.
    const QRectF card = QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(card, KivPalette::card.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawRect(card);
}
