// On X11 the window manager's own requests: _NET_WM_DESKTOP, then _NET_ACTIVE_WINDOW.
#include <QGuiApplication>
#include <QWindow>

#include "platform/windows/window_to_front.h"
#include "platform/x11/x11_client_windows.h"
#include "platform/x11/x11_current_workspace.h"

// Moves the window to the workspace in front before asking for its activation, over Qt's own
// connection; a window without a platform handle is left alone, since winId() would otherwise
// create a native window.
void askWindowToFront(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.handle()) return;
    const auto native = xcb_window_t(window.winId());
    x11MoveToCurrentWorkspace(connection, native);
    X11ClientWindows(connection).requestActivation(native);
}
