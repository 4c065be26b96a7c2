// The application's windows on a real X screen carry their own titles alone, as a window manager's
// title bar and task list show them: the plain panel "Kiv Control", the Activity window "Kiv
// Activity" and the pet "Session pet", with nothing Qt adds after them.
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "application_folder.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"

namespace {

// The windows that the process `pid` shows, each with its title.
QHash<xcb_window_t, QString> shownWindows(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    QHash<xcb_window_t, QString> titled;
    for (const X11ClientWindow& shown : windows.windows())
        if (qint64(shown.pid) == pid) titled.insert(shown.window, windows.windowTitle(shown.window));
    return titled;
}

QSet<QString> titlesOf(const QHash<xcb_window_t, QString>& windows) {
    return QSet<QString>(windows.cbegin(), windows.cend());
}

// Pings each window as a window manager does (_NET_WM_PING) and waits until every answer is back
// on the root window: the application answers a ping when its event loop reaches it, so whatever
// it had queued before (a title set on showing, the events of its start) has reached the server by
// then. False when an answer is missing at the deadline.
bool pingsAnswered(xcb_connection_t* connection, const QList<xcb_window_t>& windows, const QDeadlineTimer& deadline) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = x11Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = x11Atom(connection, "_NET_WM_PING");
    QSet<std::uint32_t> waiting;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windows[i];
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = std::uint32_t(i + 1);  // the stamp the answer carries back
        event.data.data32[2] = windows[i];
        xcb_send_event(connection, 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        waiting.insert(std::uint32_t(i + 1));
    }
    xcb_flush(connection);
    while (!waiting.isEmpty()) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (deadline.hasExpired() || xcb_connection_has_error(connection)) return false;
            QThread::msleep(10);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (answer->window == root && answer->type == protocols && answer->data.data32[0] == ping)
            waiting.remove(answer->data.data32[1]);
    }
    return true;
}

TEST(WindowTitles, eachWindowIsTitledWithItsOwnNameAlone) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure, {QStringLiteral("1600x1000x24")});
    if (!server) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);

    // A stand-in helper that answers every run with a refusal, no tray (the plain window stands in
    // for the icon); the test home opens the Activity window at start, beside it and the pet.
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    QProcessEnvironment environment = folder.onXWithoutTray();
    environment.insert(QStringLiteral("KIV_CONTROL_TEST_HOME"), folder.path(QStringLiteral("home")));
    environment.insert(QStringLiteral("KIV_CONTROL_TEST_OPEN_MEMORY"), QStringLiteral("1"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.setStandardOutputFile(QProcess::nullDevice());
    application.start(folder.application(), {});
    ASSERT_TRUE(application.waitForStarted(10'000));

    const QSet<QString> expected{QStringLiteral("Kiv Control"), QStringLiteral("Kiv Activity"),
                                 QStringLiteral("Session pet")};
    QHash<xcb_window_t, QString> windows;
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired() && (windows = shownWindows(connection, application.processId())).size() < 3)
        QThread::msleep(50);
    // The titles are set before the windows are shown; once the application has answered a ping on
    // each, what it did on showing them is on the server too, and none has been titled again.
    const bool answered = pingsAnswered(connection, windows.keys(), deadline);
    const QSet<QString> titles = titlesOf(shownWindows(connection, application.processId()));
    application.kill();
    application.waitForFinished(10'000);
    xcb_disconnect(connection);
    EXPECT_TRUE(answered) << "the application answered no ping on its windows";
    EXPECT_EQ(titles, expected) << "the windows are titled: " << QStringList(titles.values()).join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
