// Choosing the keyboard focus reader for the display the application runs on: X11 only, the one
// display where the key sink types either.
#include <QGuiApplication>

#include "platform/other_apps/x11_keyboard_focus.h"

std::unique_ptr<KeyboardFocus> makeKeyboardFocus() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    return std::make_unique<X11KeyboardFocus>(x11->connection());
}
