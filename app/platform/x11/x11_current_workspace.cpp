// Two property reads of the window manager's workspace bookkeeping.
#include "platform/x11/x11_current_workspace.h"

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

constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
// Where the request comes from: a pager, acting for the user.
constexpr std::uint32_t pagerSource = 2;
constexpr char currentName[] = "_NET_CURRENT_DESKTOP";
constexpr char windowName[] = "_NET_WM_DESKTOP";

struct Workspaces {
    xcb_window_t root = XCB_NONE;
    xcb_atom_t windowProperty = XCB_NONE;
    std::uint32_t front = 0;
    std::uint32_t window = 0;
};

// The workspace in front and the window's own; none when either is not kept.
std::optional<Workspaces> workspacesOf(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    const xcb_atom_t windowProperty = existingAtom(connection, windowName, sizeof windowName - 1);
    const std::optional<std::uint32_t> front =
        cardinal(connection, screen->root, existingAtom(connection, currentName, sizeof currentName - 1));
    const std::optional<std::uint32_t> mine = cardinal(connection, window, windowProperty);
    if (!front || !mine) return std::nullopt;
    return Workspaces{screen->root, windowProperty, *front, *mine};
}

}  // namespace

std::optional<bool> x11WindowOnCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window) {
    const std::optional<Workspaces> workspaces = workspacesOf(connection, window);
    if (!workspaces) return std::nullopt;
    return workspaces->window == everyWorkspace || workspaces->window == workspaces->front;
}

bool x11MoveToCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window) {
    const std::optional<Workspaces> workspaces = workspacesOf(connection, window);
    if (!workspaces || workspaces->window == everyWorkspace || workspaces->window == workspaces->front) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = workspaces->windowProperty;
    event.data.data32[0] = workspaces->front;
    event.data.data32[1] = pagerSource;
    xcb_send_event(connection, 0, workspaces->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}
