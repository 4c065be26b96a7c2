// Taking the loss of the application's activation as a click outside it.
#include "platform/windows/outside_click_monitor_activation.h"

#include <QGuiApplication>

// Each install makes a fresh QObject that is both the connection's context and the target of the
// queued call, so a watch ends by deleting that one object.
ActivationOutsideClickMonitor::~ActivationOutsideClickMonitor() { remove(); }

void ActivationOutsideClickMonitor::install(std::function<void()> onClick) {
    remove();
    auto* watch = new QObject();
    watch_ = watch;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, watch,
                     [watch, onClick = std::move(onClick)](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationInactive) return;
                         QMetaObject::invokeMethod(watch, onClick, Qt::QueuedConnection);
                     });
}

// The QPointer turns null on deletion, so a repeated call deletes nothing.
void ActivationOutsideClickMonitor::remove() { delete watch_.data(); }
