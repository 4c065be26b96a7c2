// The workspace test on a private X server, with the test writing the window manager's workspace
// properties itself: a window counts as on the workspace in front when its desktop is the current
// one or every one, and the test says nothing while either property is unset; under a window manager
// that keeps workspaces, a window on another comes to the one in front.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include "platform/x11/x11_client_windows.h"
#include "platform/x11/x11_current_workspace.h"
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

// The same request under a real window manager that keeps four workspaces (openbox, the Debian
// package, started on the test's server): a window left on the first workspace while the user
// looks at the third comes to the third and is the active window, as a pager brings one.
class X11WorkspaceMoveTest : public PrivateXServerTest {
protected:
    void SetUp() override {
        PrivateXServerTest::SetUp();
        if (IsSkipped()) return;
        connection_ = connect();
        ASSERT_FALSE(HasFailure());
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        QString failure;
        manager_ = startOpenbox(home_.path(), failure);
        if (!manager_) GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(waitFor([this] { return cardinal(root_, "_NET_NUMBER_OF_DESKTOPS") == 4u; }))
            << "openbox keeps four workspaces";
    }

    void TearDown() override {
        if (manager_) {
            manager_->kill();
            manager_->waitForFinished(5000);
        }
        PrivateXServerTest::TearDown();
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    std::optional<std::uint32_t> cardinal(xcb_window_t window, const char* name) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, atom(name), XCB_ATOM_ANY, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    bool waitFor(const std::function<bool()>& condition, int milliseconds = 10'000) {
        const QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The user switches workspaces, as the pager does.
    void switchTo(std::uint32_t desktop) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = root_;
        event.type = atom("_NET_CURRENT_DESKTOP");
        event.data.data32[0] = desktop;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    QTemporaryDir home_;
    std::unique_ptr<QProcess> manager_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
};

TEST_F(X11WorkspaceMoveTest, AWindowOnAnotherWorkspaceComesToTheOneInFrontAndIsActivated) {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // A window mapped while openbox is still starting may be passed over; it is mapped again.
    bool managed = false;
    for (int attempt = 0; attempt < 10 && !managed; ++attempt) {
        xcb_unmap_window(connection_, window);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        managed = waitFor([&] { return cardinal(window, "_NET_WM_DESKTOP") == 0u; }, 1000);
    }
    ASSERT_TRUE(managed) << "openbox manages the window on the first workspace";
    EXPECT_FALSE(x11MoveToCurrentWorkspace(connection_, window)) << "already on the workspace in front";

    switchTo(2);
    ASSERT_TRUE(waitFor([&] { return cardinal(root_, "_NET_CURRENT_DESKTOP") == 2u; }));
    EXPECT_EQ(x11WindowOnCurrentWorkspace(connection_, window), false);
    EXPECT_TRUE(x11MoveToCurrentWorkspace(connection_, window));
    EXPECT_TRUE(X11ClientWindows(connection_).requestActivation(window));
    EXPECT_TRUE(waitFor([&] { return cardinal(window, "_NET_WM_DESKTOP") == 2u; }))
        << "the window is on workspace " << cardinal(window, "_NET_WM_DESKTOP").value_or(99);
    EXPECT_TRUE(waitFor([&] { return cardinal(root_, "_NET_ACTIVE_WINDOW") == window; })) << "and active";
    EXPECT_EQ(cardinal(root_, "_NET_CURRENT_DESKTOP"), 2u) << "the user stays where they were";
}

}  // namespace
