// On X11 through Qt's own connection; elsewhere (Wayland, offscreen) the desktop does not tell.
#include <QGuiApplication>
#include <QWindow>

#include "platform/windows/current_workspace.h"
#include "platform/x11/x11_current_workspace.h"

std::optional<bool> isOnCurrentWorkspace(const QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.handle()) return std::nullopt;
    return x11WindowOnCurrentWorkspace(connection, xcb_window_t(window.winId()));
}
