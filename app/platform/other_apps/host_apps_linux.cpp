// Choosing the desktop's applications for the display the application runs on: X11 only, where
// windows name their processes; elsewhere the jump finds no host.
#include <QGuiApplication>

#include "platform/other_apps/x11_host_apps.h"

std::unique_ptr<HostApps> makeHostApps() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    return std::make_unique<X11HostApps>(x11->connection(), QDBusConnection::sessionBus());
}
