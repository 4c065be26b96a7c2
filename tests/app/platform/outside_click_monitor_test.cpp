// The outside-click watch: which X events count as a press of the primary or secondary button,
// installing and removing on a real (private) X server, the activation fallback, and GNOME
// Shell's overview heard on a private session bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xinput.h>

#include "platform/windows/outside_click_monitor_activation.h"
#include "platform/windows/outside_click_monitor_shell.h"
#include "platform/windows/outside_click_monitor_x11.h"
#include "platform/x11/x11_atom.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/fake_x_input.h"
#include "support-app/private_session_bus.h"
#include "support-app/private_x_server.h"

namespace {

// Tests three monitors that report a click elsewhere: X11OutsideClickMonitor from raw button
// events, ActivationOutsideClickMonitor from the application losing activation, and
// ShellOverviewOutsideClickMonitor, which wraps another monitor and adds the shell's overview. In
// each, install hands over the callback and remove takes the watch down. The X server tests start
// a private server and reach it through an xcb connection of their own, skipping where no server
// can be started. Reports that travel through an event loop or a bus arrive late, so the tests
// turn the loop before they count, and send a marker or make a round trip where order matters.
constexpr std::uint8_t outsideClickOpcode = 131;

// Sets the fields the cases vary and leaves the rest zero; detail carries the button number. The
// opcode is a value the test also passes to the filter, since a server assigns extension opcodes
// at run time.
xcb_input_raw_button_press_event_t outsideClickRawEvent(std::uint8_t responseType, std::uint8_t extension,
                                                        std::uint16_t eventType, std::uint32_t button) {
    xcb_input_raw_button_press_event_t event{};
    event.response_type = responseType;
    event.extension = extension;
    event.event_type = eventType;
    event.detail = button;
    return event;
}

TEST(OutsideClickMonitorTest, CountsRawPressesOfButtonsOneAndThreeOnly) {
    struct RawCase {
        const char* name;
        xcb_input_raw_button_press_event_t event;
        bool counts;
    };
    // Each row that must not count differs from the primary row in one field, so a failure names
    // the check that let it through. In the row sent by another client the top bit, 0x80, marks an
    // event made with SendEvent, so the type has to be compared without it: 35 becomes 163.
    const RawCase cases[] = {
        {"primary", outsideClickRawEvent(XCB_GE_GENERIC, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 1), true},
        {"secondary", outsideClickRawEvent(XCB_GE_GENERIC, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 3), true},
        {"sent by another client",
         outsideClickRawEvent(XCB_GE_GENERIC | 0x80, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 1), true},
        {"middle", outsideClickRawEvent(XCB_GE_GENERIC, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 2), false},
        {"wheel", outsideClickRawEvent(XCB_GE_GENERIC, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 4), false},
        {"release", outsideClickRawEvent(XCB_GE_GENERIC, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_RELEASE, 1), false},
        {"another extension", outsideClickRawEvent(XCB_GE_GENERIC, 77, XCB_INPUT_RAW_BUTTON_PRESS, 1), false},
        {"a core press", outsideClickRawEvent(XCB_BUTTON_PRESS, outsideClickOpcode, XCB_INPUT_RAW_BUTTON_PRESS, 1),
         false},
    };
    for (const RawCase& c : cases)
        EXPECT_EQ(X11OutsideClickMonitor::isRawPrimaryOrSecondaryPress(
                      reinterpret_cast<const xcb_generic_event_t*>(&c.event), outsideClickOpcode),
                  c.counts)
            << c.name;
}

TEST(OutsideClickMonitorTest, SelectsRawPressesOnAnXServerAndStopsAgain) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    int screen = 0;
    // A null name makes xcb read DISPLAY, so this reaches the private server only while DISPLAY
    // names it. The call does not return null on failure, hence the separate error check.
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    {
        // The inner scope destroys the monitor before the connection it was given is closed.
        const std::unique_ptr<X11OutsideClickMonitor> monitor = X11OutsideClickMonitor::create(connection, {});
        ASSERT_NE(monitor, nullptr) << "the X server offers XInput 2.2";
        EXPECT_FALSE(monitor->isInstalled());
        monitor->install([] {});
        EXPECT_TRUE(monitor->isInstalled());
        monitor->remove();
        EXPECT_FALSE(monitor->isInstalled());
        monitor->remove();
    }
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
    xcb_disconnect(connection);
}

TEST(OutsideClickMonitorTest, APressOnAnotherClientsWindowReachesTheWatchOnce) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const std::unique_ptr<X11OutsideClickMonitor> monitor = X11OutsideClickMonitor::create(connection, {});
    ASSERT_NE(monitor, nullptr);
    int clicks = 0;
    monitor->install([&] { ++clicks; });
    // The reply comes only after the server has handled what was sent before it on this
    // connection, so the selection made by install stands before a button is pressed. Without the
    // round trip the press could come first and be missed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!fakeXClick(2)) GTEST_SKIP() << "no XTest library to press a button with";
    fakeXClick(3);
    // The test's connection is not Qt's, so its events are handed to the filter by hand.
    int taken = 0;
    // The loop runs the whole second instead of stopping at the first press, so that a surplus
    // event would be counted too.
    const QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired()) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            QThread::msleep(5);
            continue;
        }
        // A true return means the filter took the event as a press that counts. The middle click
        // (2) must give false, the secondary (3) true once.
        if (monitor->nativeEventFilter("xcb_generic_event_t", event, nullptr)) ++taken;
        std::free(event);
    }
    EXPECT_EQ(taken, 1) << "the secondary press only: no middle button, no releases";
    processPendingEvents();
    EXPECT_EQ(clicks, 1);
    monitor->remove();
    xcb_disconnect(connection);
}

// The mapped windows of the desktop's type, 32 bits deep, that cover each screen, as
// "screen:width x height".
QStringList standingDesktopWindows(xcb_connection_t* connection) {
    const xcb_atom_t windowType = internedX11Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = internedX11Atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    QStringList standing;
    int screenNumber = 0;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen), ++screenNumber) {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screen.data->root), nullptr), &std::free);
        // The loop header still advances screenNumber, so later screens keep their numbers.
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]),
                                                nullptr),
                &std::free);
            const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), &std::free);
            // Asks for up to four atoms, so a window that lists several types is seen as such: two
            // atoms give 8 bytes, which fails the comparison with 4 below.
            const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> type(
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, children[i], windowType, XCB_ATOM_ATOM, 0, 4),
                                       nullptr),
                &std::free);
            // The null checks come first because a window can vanish between the tree query and
            // the ones about it. The length is checked before the value is read, as a window
            // without the property returns no bytes at all.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || geometry->depth != 32 ||
                !type || xcb_get_property_value_length(type.get()) != int(sizeof(xcb_atom_t)) ||
                *static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get())) != desktopType)
                continue;
            standing << QStringLiteral("%1:%2x%3").arg(screenNumber).arg(geometry->width).arg(geometry->height);
        }
    }
    return standing;
}

TEST(OutsideClickMonitorTest, WhereTheDesktopsPressesReachNoXWindowAClearDesktopWindowCoversEachScreenWhileInstalled) {
    QString failure;
    // Two screens of different sizes, so that a catcher on the wrong screen or of the wrong size
    // shows in the list.
    const std::unique_ptr<PrivateXServer> server =
        PrivateXServer::start(failure, {QStringLiteral("640x480x24"), QStringLiteral("320x200x24")});
    if (!server) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = internedX11Atom(connection, "_NET_CLIENT_LIST");
    const struct {
        const char* name;
        bool catchDesktopPresses;
        // A program's window of the desktop's type in the window manager's list (not mapped, so
        // that only the catcher's windows are counted).
        bool desktopWindowListed;
        QStringList standing;
    } cases[] = {
        {"XWayland, no desktop window", true, false, {QStringLiteral("0:640x480"), QStringLiteral("1:320x200")}},
        {"an X server, whose root window takes the press", false, false, {}},
        {"a desktop window of a program's own", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t desktop = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, desktop, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t desktopType = internedX11Atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, desktop, internedX11Atom(connection, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &desktopType);
        // A length of zero replaces the list with an empty one, which also clears any entry an
        // earlier case left. Only the third case lists its window.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, clientList, XCB_ATOM_WINDOW, 32,
                            c.desktopWindowListed ? 1 : 0, &desktop);
        const std::unique_ptr<X11OutsideClickMonitor> monitor =
            X11OutsideClickMonitor::create(connection, [&c] { return c.catchDesktopPresses; });
        ASSERT_NE(monitor, nullptr);
        monitor->install([] {});
        // Asked over the connection the monitor was given, and a server handles one connection's
        // requests in order, so windows that install put up through it are already there.
        EXPECT_EQ(standingDesktopWindows(connection), c.standing);
        monitor->remove();
        EXPECT_EQ(standingDesktopWindows(connection), QStringList()) << "taken down with the watch";
        xcb_destroy_window(connection, desktop);
    }
    EXPECT_EQ(xcb_connection_has_error(connection), 0);
    xcb_disconnect(connection);
}

TEST(OutsideClickMonitorTest, WithoutOtherApplicationsPressesLosingActivationCountsOnceInstalled) {
    ActivationOutsideClickMonitor monitor;
    int clicks = 0;
    monitor.install([&] { ++clicks; });
    EXPECT_TRUE(monitor.isInstalled());
    // The signals are emitted by hand, so no window has to gain or lose focus. Becoming active
    // must not count: the two signals together give one click.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(clicks, 0) << "reported on a later turn";
    processPendingEvents();
    EXPECT_EQ(clicks, 1);
    // Queues one more report; the watch is then removed before the loop can deliver it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    monitor.remove();
    processPendingEvents();
    EXPECT_EQ(clicks, 1) << "a queued report is dropped with the watch";
    EXPECT_FALSE(monitor.isInstalled());
}

// The shell's PropertiesChanged signal, as `connection` sends it.
void sendShellProperties(QDBusConnection& connection, const QString& interfaceName, const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ShellOverviewWatch::objectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The signal's three arguments: the interface, the properties with their new values, and the
    // names of those invalidated without a value, here none.
    signal << interfaceName << changed << QStringList();
    connection.send(signal);
    // A round trip, so that the daemon has routed the signal before anything sent after it.
    connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

// Takes a QVariant rather than a bool so that a case can send the wrong type, such as the string
// true.
QVariantMap overviewActive(const QVariant& value) {
    return {{QString::fromLatin1(ShellOverviewWatch::overviewProperty), value}};
}

TEST(OutsideClickMonitorTest, TheShellsOverviewShowingCountsAsAClickElsewhereOnlyFromTheShell) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    ASSERT_TRUE(bus) << failure.toStdString();
    QDBusConnection app = QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-test-overview-app"));
    QDBusConnection shell = QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-test-overview-shell"));
    QDBusConnection impostor =
        QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-test-overview-impostor"));
    ASSERT_TRUE(app.isConnected() && shell.isConnected() && impostor.isConnected());
    // Only this connection owns the shell's name. The impostor sends the same signal from another,
    // which is the one difference the monitor has to go by.
    ASSERT_TRUE(shell.registerService(QString::fromLatin1(ShellOverviewWatch::serviceName)));
    const QString shellInterface = QStringLiteral("org.gnome.Shell");
    struct Case {
        const char* name;
        QDBusConnection* sender;
        QString interfaceName;
        QVariantMap changed;
        int clicks;
    } cases[] = {
        {"the overview shows", &shell, shellInterface, overviewActive(true), 1},
        {"the overview hides", &shell, shellInterface, overviewActive(false), 0},
        {"another property", &shell, shellInterface, {{QStringLiteral("Mode"), QStringLiteral("user")}}, 0},
        {"a word for true", &shell, shellInterface, overviewActive(QStringLiteral("true")), 0},
        {"another interface", &shell, QStringLiteral("org.gnome.Shell.Extensions"), overviewActive(true), 0},
        {"another program", &impostor, shellInterface, overviewActive(true), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto display = std::make_unique<FakeOutsideClickMonitor>();
        // Kept before the pointer is moved away; it stays usable as long as the monitor, which
        // then owns the fake.
        FakeOutsideClickMonitor& displayWatch = *display;
        ShellOverviewOutsideClickMonitor monitor(std::move(display), app);
        int clicks = 0;
        monitor.install([&] { ++clicks; });
        EXPECT_TRUE(monitor.isInstalled());
        sendShellProperties(*c.sender, c.interfaceName, c.changed);
        // The overview shown once more marks where the case's own signal has been taken.
        sendShellProperties(shell, shellInterface, overviewActive(true));
        // The marker adds one click to the case's own: the overview shown gives 1 + 1 = 2, hidden
        // 1 + 0 = 1. The wait ends as soon as that many are in; the pending events after it let a
        // surplus arrive before the exact check.
        ASSERT_TRUE(processEventsUntil([&] { return clicks >= 1 + c.clicks; }, 5000));
        processPendingEvents();
        EXPECT_EQ(clicks, 1 + c.clicks);
        // Counted at once, with no loop turn: the wrapped monitor's click comes straight through.
        displayWatch.clickElsewhere();
        EXPECT_EQ(clicks, 2 + c.clicks) << "the display's own presses still count";
        monitor.remove();
        EXPECT_FALSE(monitor.isInstalled());
        // A watch still installed beside it hears the overview, the removed one no more.
        ShellOverviewOutsideClickMonitor beside(std::make_unique<FakeOutsideClickMonitor>(), app);
        int besideClicks = 0;
        beside.install([&] { ++besideClicks; });
        sendShellProperties(shell, shellInterface, overviewActive(true));
        // Silence cannot be waited for, so the second watch on the same connection shows when the
        // signal has arrived; the pending events are then run before the removed watch's count is
        // checked.
        ASSERT_TRUE(processEventsUntil([&] { return besideClicks == 1; }, 5000));
        processPendingEvents();
        EXPECT_EQ(clicks, 2 + c.clicks) << "no watch once removed";
    }
    // Qt keeps named connections until they are disconnected, so they are closed here while the
    // bus is still running.
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-overview-impostor"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-overview-shell"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-test-overview-app"));
}

}  // namespace
