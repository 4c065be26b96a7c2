// Telling XWayland by its extension or its outputs' names.
#include "platform/x11/xwayland.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/x11/x11_atom.h"

bool isXWayland(xcb_connection_t* connection) {
    static constexpr char name[] = "XWAYLAND";
    // The request takes the length without the closing zero: 8 of the array's 9 bytes.
    const X11Reply<xcb_query_extension_reply_t> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr),
        &std::free);
    // A failed query counts as an absent extension and leaves the answer to the screens' names.
    if (reply && reply->present) return true;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One matching screen is enough; no screens gives false.
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->name().startsWith(QLatin1String(name)); });
}
