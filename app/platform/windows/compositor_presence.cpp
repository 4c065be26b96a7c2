// Asking the X server whether the compositing manager's selection has an owner.
#include "platform/windows/compositor_presence.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

// Two round trips answer the question: the selection's name, ending in the screen number, becomes
// an atom, and the atom is then asked for its owner. A dead connection or a missing reply counts
// as no compositor. The second function runs this on Qt's connection with the screen read from
// DISPLAY, and answers true where there is no X11 connection.
bool x11CompositorRuns(xcb_connection_t* connection, int screen) {
    if (!connection || xcb_connection_has_error(connection)) return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

bool desktopCompositorRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return true;
    // Qt's connection was opened on the default screen.
    const char* display = std::getenv("DISPLAY");
    int screen = 0;
    // ":0.1" gives screen 1. A dot before the colon belongs to the host name, so "my.host:0" stays
    // at screen 0.
    if (display)
        if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot) screen = std::atoi(dot + 1);
    return x11CompositorRuns(x11->connection(), screen);
}
