// The X11 applications on a private X server: a program with two windows and a child process is
// found from the child by the jump's ancestry walk, and every activation reaches the root as the
// window manager's _NET_ACTIVE_WINDOW request, seen by a second connection that watches the root.
// Without a window manager the root's viewable children are the windows; a test that writes the
// window manager's properties itself checks the stacking list, minimised windows and the front.
// The keyboard focus is told by the owner of the focused window or of one around it.
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "jump/host_app_resolution.h"
#include "platform/other_apps/x11_host_apps.h"
#include "platform/other_apps/x11_keyboard_focus.h"
#include "support-app/printers.h"
#include "support-app/private_x_server.h"
#include "support/build_tree.h"

namespace {

// Each test starts a private X server and a helper program, then drives the X11HostApps backend
// over one xcb connection while a second one, the watcher, plays the window manager and observes.
// What the backend asks for arrives at the root as client messages; takeRequests drains them into
// HostWindowsRequest values, and requestedWindows checks their source and reduces them to window
// ids. Tests that count requests drain once before acting, so that older messages are not counted.
// SetUp's order matters: the server comes before everything that connects to it, and the watcher
// selects its events before the backend exists.
struct HostWindowsRequest {
    xcb_window_t window;
    std::uint32_t source;
};

class X11HostAppsTest : public testing::Test {
protected:
    void SetUp() override {
        QString failure;
        server_ = PrivateXServer::start(failure);
        // The skip leaves SetUp here, yet TearDown still runs, which is why it tests the
        // connections for null and the host's state.
        if (!server_) GTEST_SKIP() << failure.toStdString();
        host_.start(QString::fromUtf8(kiv_build::x11WindowHost), {});
        ASSERT_TRUE(host_.waitForStarted(5'000));
        // The line may arrive in pieces, so output is gathered until the newline; with no output
        // at all toInt gives 0, which the assertion rejects.
        QByteArray line;
        while (!line.contains('\n') && host_.waitForReadyRead(10'000)) line += host_.readAllStandardOutput();
        childPid_ = line.trimmed().toInt();
        ASSERT_GT(childPid_, 0) << "the window host names its child";
        hostPid_ = ProcessID(host_.processId());

        connection_ = xcb_connect(nullptr, nullptr);
        watcher_ = xcb_connect(nullptr, nullptr);
        // xcb_connect never returns null: a failed connection is told only by its error code, and
        // must still be disconnected.
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        ASSERT_EQ(xcb_connection_has_error(watcher_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(watcher_)).data->root;
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Several clients may select this mask, and it also brings notices of windows created or
        // mapped under the root, which takeRequests has to drop. The change is only buffered here;
        // the atom lookup that follows waits for a reply and so sends it.
        xcb_change_window_attributes(watcher_, root_, XCB_CW_EVENT_MASK, &events);
        activeWindowAtom_ = hostWindowsAtom("_NET_ACTIVE_WINDOW");
        apps_ = std::make_unique<X11HostApps>(connection_, QDBusConnection(QStringLiteral("kiv-test-no-bus")));
        // Qt shows the windows a moment after the host has started its child.
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired() && hostWindows().size() < 2) QThread::msleep(20);
        // The tests index this list with at(0), at(1) and last(), so a shorter one has to stop
        // them here.
        ASSERT_EQ(hostWindows().size(), 2) << "both of the host's windows are viewable";
    }

    void TearDown() override {
        // The backend was given connection_, so it goes before that connection is closed.
        apps_.reset();
        if (watcher_) xcb_disconnect(watcher_);
        if (connection_) xcb_disconnect(connection_);
        if (host_.state() != QProcess::NotRunning) {
            host_.closeWriteChannel();
            if (!host_.waitForFinished(5'000)) host_.kill();
        }
    }

    // The 0 asks the server to create an atom it does not know yet. Atoms belong to the server,
    // not to a connection, so the value also fits what the backend's connection reads or sends.
    xcb_atom_t hostWindowsAtom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(watcher_, xcb_intern_atom(watcher_, 0, std::uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    // The host's windows as the backend lists them, bottom first.
    QList<xcb_window_t> hostWindows() const {
        QList<xcb_window_t> windows;
        // The list is built anew on each call, so it shows the properties and windows of the
        // moment.
        for (const X11ClientWindow& window : X11ClientWindows(connection_).windows())
            if (window.pid == hostPid_) windows.append(window.window);
        return windows;
    }

    void setWindowProperty(xcb_window_t window, const char* name, xcb_atom_t type, const QList<std::uint32_t>& values) {
        xcb_change_property(watcher_, XCB_PROP_MODE_REPLACE, window, hostWindowsAtom(name), type, 32,
                            std::uint32_t(values.size()), values.constData());
        // The reply comes only after the server has handled the property change, so a read on the
        // backend's connection afterwards sees the new value.
        std::free(xcb_get_input_focus_reply(watcher_, xcb_get_input_focus(watcher_), nullptr));
    }

    // The activation requests the watcher has seen so far, in order.
    QList<HostWindowsRequest> takeRequests() {
        // Events the server sent the watcher before this reply arrive ahead of it, so the poll
        // below finds them queued and need not wait.
        std::free(xcb_get_input_focus_reply(watcher_, xcb_get_input_focus(watcher_), nullptr));
        QList<HostWindowsRequest> requests;
        while (xcb_generic_event_t* event = xcb_poll_for_event(watcher_)) {
            // The top bit marks an event sent by a client: a client message, 33, arrives as 161,
            // and the mask turns it back into 33.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == activeWindowAtom_)
                    requests.append({message->window, message->data.data32[0]});
            }
            std::free(event);
        }
        return requests;
    }

    static QList<xcb_window_t> requestedWindows(const QList<HostWindowsRequest>& requests) {
        QList<xcb_window_t> windows;
        for (const HostWindowsRequest& request : requests) {
            // An ASSERT would not compile in a function that returns a value, so a wrong source is
            // reported and the list still completed.
            EXPECT_EQ(request.source, 2u) << "asked as a pager on the user's behalf";
            windows.append(request.window);
        }
        return windows;
    }

    // Members are destroyed in reverse order, so the server outlives the host process declared
    // after it.
    std::unique_ptr<PrivateXServer> server_;
    QProcess host_;
    ProcessID hostPid_ = 0;
    ProcessID childPid_ = 0;
    xcb_connection_t* connection_ = nullptr;
    xcb_connection_t* watcher_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t activeWindowAtom_ = XCB_NONE;
    std::unique_ptr<X11HostApps> apps_;
};

TEST_F(X11HostAppsTest, TheChildOfAWindowOwningProcessResolvesToThatApplication) {
    const std::unique_ptr<ProcessTable> table = makeProcessTable();
    // The child owns no window, so a match can only come from climbing to its parent; the direct
    // lookup with the same pid further down finds nothing.
    const std::optional<HostApp> found = host_app_resolution::resolveHostApp(*table, *apps_, childPid_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, hostPid_);
    EXPECT_TRUE(found->regular);
    // Qt writes the program's name as the instance and the application's name as the class.
    EXPECT_EQ(found->identifier, "kiv-window-host");
    EXPECT_EQ(found->name, found->identifier);
    EXPECT_EQ(apps_->applicationOwning(childPid_), std::nullopt) << "a process without a window is no application";
    EXPECT_EQ(apps_->applicationsWithIdentifier(found->identifier), QList<HostApp>{*found});
    EXPECT_TRUE(apps_->applicationsWithIdentifier(QStringLiteral("Kiv-no-such-class")).isEmpty());
}

TEST_F(X11HostAppsTest, QuietActivationAsksForTheTopmostWindowAndFullForEveryWindowTopmostLast) {
    const HostApp app = *apps_->applicationOwning(hostPid_);
    const QList<xcb_window_t> windows = hostWindows();
    takeRequests();
    EXPECT_TRUE(host_app_resolution::activateHostAppQuietly(*apps_, app));
    // The list runs bottom first, so last() is the topmost window.
    EXPECT_EQ(requestedWindows(takeRequests()), QList<xcb_window_t>{windows.last()})
        << "no window is minimised, so only the topmost is asked for";
    EXPECT_TRUE(host_app_resolution::activateRunningApp(*apps_, app));
    // For windows {A, B} the requests must come as A, then B: the window asked for last ends in
    // front.
    EXPECT_EQ(requestedWindows(takeRequests()), windows);
}

TEST_F(X11HostAppsTest, FollowsTheWindowManagersStackingMinimisedWindowsAndActiveWindow) {
    const QList<xcb_window_t> windows = hostWindows();
    const xcb_window_t first = windows.at(0);
    const xcb_window_t second = windows.at(1);
    // A window manager that stacks "first" above "second", has minimised "second" and made
    // "first" active; the window without a process is left out.
    const xcb_window_t stranger = xcb_generate_id(watcher_);
    xcb_create_window(watcher_, XCB_COPY_FROM_PARENT, stranger, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Bottom first again: without the stranger, "second" is at 0 and "first" at 1, the reverse of
    // the order the names suggest.
    setWindowProperty(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {second, stranger, first});
    // In WM_STATE, 3 is the iconic state and 1 the normal one; the second value is the icon
    // window, here none. The window itself stays mapped, so only the property tells that it is
    // minimised.
    setWindowProperty(second, "WM_STATE", hostWindowsAtom("WM_STATE"), {3, 0});
    EXPECT_EQ(apps_->frontmostApplication(), std::nullopt) << "no active window yet";
    setWindowProperty(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {first});

    const X11ClientWindows listed(connection_);
    ASSERT_EQ(listed.windows().size(), 2);
    EXPECT_EQ(listed.windows().at(0).window, second);
    EXPECT_TRUE(listed.windows().at(0).minimised);
    EXPECT_FALSE(listed.windows().at(1).minimised);
    const std::optional<HostApp> front = apps_->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, hostPid_);

    takeRequests();
    EXPECT_TRUE(host_app_resolution::activateHostAppQuietly(*apps_, *front));
    EXPECT_EQ(requestedWindows(takeRequests()), (QList<xcb_window_t>{second, first}))
        << "the minimised window is restored, then the topmost is asked for";

    // "second" becomes normal again, so that the hidden state of "first" is the only reason left
    // for a request.
    setWindowProperty(second, "WM_STATE", hostWindowsAtom("WM_STATE"), {1, 0});
    setWindowProperty(first, "_NET_WM_STATE", XCB_ATOM_ATOM, {hostWindowsAtom("_NET_WM_STATE_HIDDEN")});
    apps_->restoreMinimisedWindows(*front);
    EXPECT_EQ(requestedWindows(takeRequests()), QList<xcb_window_t>{first}) << "hidden is minimised too";
    xcb_destroy_window(watcher_, stranger);
}

TEST_F(X11HostAppsTest, TheKeyboardFocusBelongsToTheProcessOwningTheFocusedWindowOrOneAroundIt) {
    const X11KeyboardFocus focus(connection_);
    const xcb_window_t first = hostWindows().at(0);
    // A window inside the host's window (as a toolkit makes for a text field), and one of the
    // test's own that names no process.
    const xcb_window_t inner = xcb_generate_id(watcher_);
    // The watcher creates this window and sets no process on it, so its owner can only be found by
    // going up to the host's window.
    xcb_create_window(watcher_, XCB_COPY_FROM_PARENT, inner, first, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_window_t stranger = xcb_generate_id(watcher_);
    xcb_create_window(watcher_, XCB_COPY_FROM_PARENT, stranger, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const struct {
        const char* name;
        xcb_window_t window;
        std::optional<ProcessID> owner;
    } cases[] = {
        {"the host's window", first, hostPid_},
        {"a window inside it", inner, hostPid_},
        {"a window naming no process", stranger, std::nullopt},
        {"the pointer's window", XCB_INPUT_FOCUS_POINTER_ROOT, std::nullopt},
        {"no window", XCB_NONE, std::nullopt},
    };
    for (const auto& c : cases) {
        // The server refuses the focus to a window that is not viewable and would leave it with
        // the previous case's window. The last two cases are constants, not windows, and cannot be
        // mapped.
        if (c.window == first || c.window == inner || c.window == stranger) xcb_map_window(watcher_, c.window);
        xcb_set_input_focus(watcher_, XCB_INPUT_FOCUS_NONE, c.window, XCB_CURRENT_TIME);
        // The round trip makes sure the focus has moved before the other connection asks for it.
        std::free(xcb_get_input_focus_reply(watcher_, xcb_get_input_focus(watcher_), nullptr));
        EXPECT_EQ(focus.focusedWindowProcess(), c.owner) << c.name;
    }
    xcb_destroy_window(watcher_, inner);
    xcb_destroy_window(watcher_, stranger);
}

TEST_F(X11HostAppsTest, AnApplicationWithoutWindowsIsNotActivated) {
    // The process is alive but owns no window, so the refusal rests on the missing windows, not on
    // a dead pid.
    const HostApp gone{childPid_, QStringLiteral("XTerm"), QStringLiteral("XTerm"), true};
    takeRequests();
    EXPECT_FALSE(apps_->activate(gone, false));
    EXPECT_FALSE(apps_->activate(gone, true));
    apps_->restoreMinimisedWindows(gone);
    apps_->unhide(gone);
    // The restore and unhide calls give no result to check, so the absence of requests is the
    // evidence for them.
    EXPECT_TRUE(takeRequests().isEmpty());
}

}  // namespace
