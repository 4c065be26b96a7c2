// Qt's show, raise and activation, then the desktop's own request for the workspace in front.
#include "surfaces/window_to_user.h"

#include <QWidget>
#include <QWindow>

#include "platform/windows/window_to_front.h"

void bringWindowToUser(QWidget& window) {
    // Only the minimised state goes: showNormal() would also end a maximised or full-screen one.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWindow* shown = window.windowHandle()) askWindowToFront(*shown);
}
