// The workspace test on a private X server, with the test writing the window manager's workspace
// properties itself: a window counts as on the workspace in front when its desktop is the current
// one or every one, and the test says nothing while either property is unset.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>

#include "platform/x11_current_workspace.h"
#include "support-app/private_x_server.h"

namespace {

class X11CurrentWorkspaceTest : public PrivateXServerTest {
protected:
    void SetUp() override {
        PrivateXServerTest::SetUp();
        if (IsSkipped()) return;
        connection_ = connect();
        ASSERT_FALSE(HasFailure());
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection_, window_);
    }

    void setDesktop(xcb_window_t window, const char* name, std::uint32_t desktop) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &desktop);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
};

TEST_F(X11CurrentWorkspaceTest, AWindowIsInFrontOnTheCurrentWorkspaceOrOnEveryOne) {
    EXPECT_EQ(x11WindowOnCurrentWorkspace(connection_, window_), std::nullopt) << "no window manager keeps workspaces";
    setDesktop(root_, "_NET_CURRENT_DESKTOP", 1);
    EXPECT_EQ(x11WindowOnCurrentWorkspace(connection_, window_), std::nullopt) << "the window names no workspace";
    const std::pair<std::uint32_t, bool> cases[] = {{0, false}, {1, true}, {2, false}, {0xFFFFFFFF, true}};
    for (const auto& [desktop, inFront] : cases) {
        setDesktop(window_, "_NET_WM_DESKTOP", desktop);
        EXPECT_EQ(x11WindowOnCurrentWorkspace(connection_, window_), inFront) << desktop;
    }
    // The user switches to the window's workspace.
    setDesktop(window_, "_NET_WM_DESKTOP", 2);
    setDesktop(root_, "_NET_CURRENT_DESKTOP", 2);
    EXPECT_EQ(x11WindowOnCurrentWorkspace(connection_, window_), true);
}

}  // namespace
