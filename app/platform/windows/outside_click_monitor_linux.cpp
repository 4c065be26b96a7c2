// Choosing the outside-click backend for the display the application runs on, with GNOME Shell's
// overview beside it.
#include <QDBusConnection>
#include <QGuiApplication>

#include "platform/windows/outside_click_monitor.h"
#include "platform/windows/outside_click_monitor_activation.h"
#include "platform/windows/outside_click_monitor_shell.h"
#include "platform/windows/outside_click_monitor_x11.h"
#include "platform/x11/xwayland.h"

namespace {

std::unique_ptr<OutsideClickMonitor> makeDisplayOutsideClickMonitor() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        if (std::unique_ptr<X11OutsideClickMonitor> monitor =
                X11OutsideClickMonitor::create(x11->connection(), isXWayland(x11->connection())))
            return monitor;
    return std::make_unique<ActivationOutsideClickMonitor>();
}

}  // namespace

std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor() {
    return std::make_unique<ShellOverviewOutsideClickMonitor>(makeDisplayOutsideClickMonitor(),
                                                              QDBusConnection::sessionBus());
}
