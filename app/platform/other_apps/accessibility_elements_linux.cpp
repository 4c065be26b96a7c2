// Choosing the element reader: AT-SPI2 on the session bus, raising windows on Qt's own X11
// connection when the application runs on X11. The accessibility bus is looked up on every read,
// so one started after this application still serves the jump.
#include <QGuiApplication>

#include "platform/other_apps/atspi_accessibility_elements.h"

std::unique_ptr<AccessibilityElements> makeAccessibilityElements() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return std::make_unique<AtspiAccessibilityElements>(QDBusConnection::sessionBus(),
                                                        x11 ? x11->connection() : nullptr);
}
