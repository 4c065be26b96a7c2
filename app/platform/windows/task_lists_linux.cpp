// In or out of the task lists on an X11 desktop: the skip-taskbar and skip-pager states added to
// or taken from the window's _NET_WM_STATE while it is unmapped, which window managers read when it
// is mapped (Qt keeps the states it finds there when it shows the window), or asked of the window
// manager once it has mapped the window.
#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include "platform/windows/task_lists.h"

namespace {

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name, std::size_t length) {
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(length), name), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The request a mapped window sends the window manager, which owns its _NET_WM_STATE then: both
// states added or removed in one message, from an application.
void askWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state, bool listed,
                      const xcb_atom_t (&skips)[2]) {
    constexpr uint32_t removeState = 0;
    constexpr uint32_t addState = 1;
    constexpr uint32_t fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = listed ? removeState : addState;
    message.data.data32[1] = skips[0];
    message.data.data32[2] = skips[1];
    message.data.data32[3] = fromApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

void listInTaskLists(QWindow& window, bool listed) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    static constexpr char stateName[] = "_NET_WM_STATE";
    static constexpr char skipTaskbarName[] = "_NET_WM_STATE_SKIP_TASKBAR";
    static constexpr char skipPagerName[] = "_NET_WM_STATE_SKIP_PAGER";
    const xcb_atom_t state = internedAtom(connection, stateName, sizeof stateName - 1);
    const xcb_atom_t skips[] = {internedAtom(connection, skipTaskbarName, sizeof skipTaskbarName - 1),
                                internedAtom(connection, skipPagerName, sizeof skipPagerName - 1)};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE) return;
    const auto id = xcb_window_t(window.winId());
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr), &std::free);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
        askWindowManager(connection, id, state, listed, skips);
        return;
    }
    // The states the window already asks for (above the others, from Qt) stay.
    QList<xcb_atom_t> states;
    const XcbReply<xcb_get_property_reply_t> present(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    if (present && present->type == XCB_ATOM_ATOM && present->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(present.get()));
        states = QList<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(present.get()) / 4);
    }
    for (const xcb_atom_t skip : skips) {
        states.removeAll(skip);
        if (!listed) states.append(skip);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());
    xcb_flush(connection);
}
