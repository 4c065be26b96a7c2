// Choosing the outside-click backend for the display the application runs on, with GNOME Shell's
// overview beside it.
#include <QDBusConnection>
#include <QGuiApplication>

#include "platform/windows/outside_click_monitor.h"
#include "platform/windows/outside_click_monitor_activation.h"
#include "platform/windows/outside_click_monitor_shell.h"
#include "platform/windows/outside_click_monitor_x11.h"
#include "platform/x11/x11_window_manager_name.h"
#include "platform/x11/xwayland.h"

namespace {

// Under XWayland a press on the compositor's bare desktop reaches no X window. GNOME Shell keeps
// no window of its own there; another compositor's desktop (Plasma's) is a Wayland window the X
// server cannot see, which a catcher standing in the desktop's layer might cover, so only under
// GNOME Shell is one stood there. Asked at each install: the window manager may have changed.
bool desktopPressesNeedCatching(xcb_connection_t* connection) {
    return isXWayland(connection) && x11WindowManagerName(connection) == QLatin1String("GNOME Shell");
}

std::unique_ptr<OutsideClickMonitor> makeDisplayOutsideClickMonitor() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        if (std::unique_ptr<X11OutsideClickMonitor> monitor = X11OutsideClickMonitor::create(
                x11->connection(), [connection = x11->connection()] { return desktopPressesNeedCatching(connection); }))
            return monitor;
    return std::make_unique<ActivationOutsideClickMonitor>();
}

}  // namespace

std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor() {
    return std::make_unique<ShellOverviewOutsideClickMonitor>(makeDisplayOutsideClickMonitor(),
                                                              QDBusConnection::sessionBus());
}
