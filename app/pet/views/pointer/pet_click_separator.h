#pragma once
// Tells a click from a double click on a widget: a double click runs only its own action, and a
// click runs once the double-click interval has passed without a second one. The wait runs on the
// injected timer source, so tests move it by hand. The widget's left-button presses are taken.

#include <QObject>
#include <QPointer>
#include <functional>

#include "models/time/timer_source.h"

class QWidget;

class PetClickSeparator final : public QObject {
public:
    // `interval` in seconds; by default the desktop's double-click interval. A click waiting out
    // the interval still runs after the widget is gone, unless `clickContext` is gone too (by
    // default the separator itself), so `onClick` must not need the widget.
    PetClickSeparator(QWidget* target, TimerSource& timers, std::function<void()> onClick,
                      std::function<void()> onDoubleClick, double interval = -1, QObject* clickContext = nullptr);

    bool clickPending() const { return pending_.isPending(); }
    double interval() const { return interval_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
    TimerSource& timers_;
    std::function<void()> onClick_;
    std::function<void()> onDoubleClick_;
    double interval_;
    QPointer<QObject> clickContext_;
    TimerHandle pending_;
    // The release that ends a double click is not a click of its own.
    bool releaseEndsDouble_ = false;
    bool pressed_ = false;
};
