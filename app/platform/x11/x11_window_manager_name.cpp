// Reading the window manager's name from its supporting window.
#include "platform/x11/x11_window_manager_name.h"

#include <cstdint>

#include "platform/x11/x11_atom.h"

namespace {

// Longer than any window manager's name, in 32-bit units as the property request counts them.
constexpr std::uint32_t nameCapUnits = 64;

// The window id that `check` holds on `window`, or XCB_NONE; asked first of the root, then of the
// window the root names.
xcb_window_t supportingWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
    const X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // An unset property, or one of another type than WINDOW, comes back without value bytes, so
    // the length test must pass before the value is read.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != int(sizeof(xcb_window_t)))
        return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

QString x11WindowManagerName(xcb_connection_t* connection) {
    const xcb_atom_t check = internedX11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = internedX11Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internedX11Atom(connection, "UTF8_STRING");
    // NONE passed as the type would match a property of any type, so a missing UTF8_STRING must
    // stop here too.
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t manager = supportingWindow(connection, root, check);
    // If the named window is gone, the second read fails and gives XCB_NONE, which differs from
    // `manager`.
    if (manager == XCB_NONE || supportingWindow(connection, manager, check) != manager) return {};
    const X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, manager, name, utf8, 0, nameCapUnits),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 8) return {};
    // The value has no closing zero, so its length is passed along; a name cut at the cap may end
    // inside a character, which fromUtf8 replaces.
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}
