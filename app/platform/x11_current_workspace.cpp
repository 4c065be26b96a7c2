// Two property reads of the window manager's workspace bookkeeping.
#include "platform/x11_current_workspace.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

xcb_atom_t existingAtom(xcb_connection_t* connection, const char* name, std::size_t length) {
    // Only asked for, never made: without a window manager that keeps workspaces the atom may not
    // exist, and then no window has the property.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::uint16_t(length), name), nullptr),
        &std::free);
    return atom ? atom->atom : XCB_NONE;
}

// The one CARDINAL of the window's property; none when the property is not set.
std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    if (property == XCB_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

std::optional<bool> x11WindowOnCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window) {
    static constexpr char currentName[] = "_NET_CURRENT_DESKTOP";
    static constexpr char windowName[] = "_NET_WM_DESKTOP";
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    const std::optional<std::uint32_t> front =
        cardinal(connection, screen->root, existingAtom(connection, currentName, sizeof currentName - 1));
    const std::optional<std::uint32_t> mine =
        cardinal(connection, window, existingAtom(connection, windowName, sizeof windowName - 1));
    if (!front || !mine) return std::nullopt;
    constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
    return *mine == everyWorkspace || *mine == *front;
}
