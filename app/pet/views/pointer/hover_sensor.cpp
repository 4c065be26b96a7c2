#include "pet/views/pointer/hover_sensor.h"

#include <QEvent>

HoverSensor::HoverSensor(QWidget* watched, OnChange onChange) : QObject(watched), onChange_(std::move(onChange)) {
    watched->installEventFilter(this);
}

bool HoverSensor::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends no leave while the pointer moves onto a child, so the whole area counts as inside.
    if (onChange_ && event->type() == QEvent::Enter) onChange_(true);
    if (onChange_ && event->type() == QEvent::Leave) onChange_(false);
    return QObject::eventFilter(watched, event);
}
