// The X server's pointer state; no answer elsewhere.
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include "platform/windows/pointer_buttons.h"

// Takes a snapshot of the pointer's state with one blocking round trip to the X server, asked of
// the first screen's root window; a failed query reads as no button held.
bool pointerButtonHeld() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), &std::free);
    // The mask also carries modifier keys: Shift with button 1 is 0x101, and against 0x700 leaves
    // 0x100, so held.
    constexpr uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return pointer && (pointer->mask & buttons) != 0;
}
