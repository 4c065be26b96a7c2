/*
 * Checks on a private X server that the process owning the focused window is found from
 * _NET_WM_PID. One connection creates windows and moves the focus, while a second, given to the
 * object under test, asks who has it. The server orders requests within one connection but not
 * between two, so each helper ends with a round trip before the other connection is used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "platform/keyboard_focus_x11.h"
#include "support-app/private_x_server.h"

namespace {

// A top-level window of the test's own connection with a child, mapped so that either can take
// the input focus, the top one carrying `pid` as _NET_WM_PID when given.
struct KeyboardFocusWindows {
    xcb_window_t top = XCB_NONE;
    xcb_window_t child = XCB_NONE;
};

KeyboardFocusWindows keyboardFocusWindows(xcb_connection_t* connection, std::optional<std::uint32_t> pid) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    KeyboardFocusWindows windows{xcb_generate_id(connection), xcb_generate_id(connection)};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, windows.top, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, windows.child, windows.top, 10, 10, 50, 20, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    if (pid) {
        static const char name[] = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
            &std::free);
        // One 32-bit value; just the top window gets it, so a focused child has to be resolved
        // through its parent.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windows.top, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &*pid);
    }
    xcb_map_window(connection, windows.top);
    xcb_map_window(connection, windows.child);
    // The reply comes after the server has handled the requests before it, so the windows are
    // mapped on return; X refuses the focus to a window that is not viewable.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return windows;
}

void keyboardFocusOn(xcb_connection_t* connection, xcb_window_t window) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

TEST(X11KeyboardFocusTest, NamesTheProcessOfTheFocusedWindowOrItsAncestor) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    // A null display name means $DISPLAY, so the private server has to be running first.
    xcb_connection_t* client = xcb_connect(nullptr, nullptr);
    xcb_connection_t* reader = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(client), 0);
    const KeyboardFocusWindows owned = keyboardFocusWindows(client, 4242);
    const KeyboardFocusWindows unowned = keyboardFocusWindows(client, std::nullopt);
    const X11KeyboardFocus focus(reader);

    keyboardFocusOn(client, owned.top);
    EXPECT_EQ(focus.focusedWindowProcess(), 4242);
    keyboardFocusOn(client, owned.child);
    EXPECT_EQ(focus.focusedWindowProcess(), 4242);
    // Neither this child nor its top window has a pid, so the climb ends without one.
    keyboardFocusOn(client, unowned.child);
    EXPECT_EQ(focus.focusedWindowProcess(), std::nullopt);
    keyboardFocusOn(client, XCB_NONE);
    EXPECT_EQ(focus.focusedWindowProcess(), std::nullopt);

    xcb_disconnect(reader);
    xcb_disconnect(client);
}

}  // namespace
