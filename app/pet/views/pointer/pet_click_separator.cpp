/*
 * Filters a widget's left-button events into clicks and double clicks. A release inside the widget
 * schedules the click on the timer source; a double-click event that comes first cancels it and
 * runs its own action at once. Left-button events stop here, and all others go on to the widget.
 */
#include "pet/views/pointer/pet_click_separator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

PetClickSeparator::PetClickSeparator(QWidget* target, TimerSource& timers, std::function<void()> onClick,
                                     std::function<void()> onDoubleClick, double interval, QObject* clickContext)
    : QObject(target),
      target_(target),
      timers_(timers),
      onClick_(std::move(onClick)),
      onDoubleClick_(std::move(onDoubleClick)),
      interval_(interval >= 0 ? interval : QApplication::doubleClickInterval() / 1000.0),
      clickContext_(clickContext ? clickContext : this) {
    target->installEventFilter(this);
}

bool PetClickSeparator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
    // Qt reports a double click as press, release, double-click, release: the first release
    // schedules, the third event cancels, and releaseEndsDouble_ keeps the last release from
    // scheduling again.
    switch (type) {
    case QEvent::MouseButtonPress:
        pressed_ = true;
        break;
    case QEvent::MouseButtonDblClick:
        pending_.cancel();
        releaseEndsDouble_ = true;
        pressed_ = true;
        if (onDoubleClick_) onDoubleClick_();
        break;
    default: {
        // Letting go outside the widget abandons the click, as with an ordinary button.
        const bool inside = target_ && target_->rect().contains(mouse->position().toPoint());
        const bool click = pressed_ && inside && !releaseEndsDouble_;
        pressed_ = false;
        releaseEndsDouble_ = false;
        // The action is copied into the timer, so running it does not read this object.
        if (click && clickContext_) pending_ = timers_.schedule(interval_, clickContext_, [action = onClick_] {
            if (action) action();
        });
        break;
    }
    }
    return true;
}
