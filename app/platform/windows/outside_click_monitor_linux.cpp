// Choosing the outside-click backend for the display the application runs on.
#include <QGuiApplication>

#include "platform/windows/outside_click_monitor.h"
#include "platform/windows/outside_click_monitor_activation.h"
#include "platform/windows/outside_click_monitor_x11.h"

std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        if (std::unique_ptr<X11OutsideClickMonitor> monitor = X11OutsideClickMonitor::create(x11->connection()))
            return monitor;
    return std::make_unique<ActivationOutsideClickMonitor>();
}
