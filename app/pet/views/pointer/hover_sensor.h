#pragma once
// Tells its owner when the pointer enters and leaves a widget, whether or not the application is
// active, without taking a single event from it: clicks and moves go on to the widget as before.
// Every crossing is reported at once; the receiver does any debouncing.

#include <QObject>
#include <QWidget>
#include <functional>

class HoverSensor final : public QObject {
public:
    using OnChange = std::function<void(bool inside)>;

    // Watches `watched` for as long as both live; the sensor is the widget's child.
    HoverSensor(QWidget* watched, OnChange onChange);

    // A newer callback takes over from the next crossing on.
    void setOnChange(OnChange onChange) { onChange_ = std::move(onChange); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnChange onChange_;
};
