// The application's windows on a real X screen carry their own titles alone, as a window manager's
// title bar and task list show them: the plain panel "Kiv Control", the Activity window "Kiv
// Activity" and the pet "Session pet", with nothing Qt adds after them.
#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "application_folder.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/private_x_server.h"

namespace {

// The titles of the windows that the process `pid` shows.
QSet<QString> windowTitles(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    QSet<QString> titles;
    for (const X11ClientWindow& shown : windows.windows())
        if (qint64(shown.pid) == pid) titles.insert(windows.windowTitle(shown.window));
    return titles;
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
    QSet<QString> titles;
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired() && (titles = windowTitles(connection, application.processId())).size() < 3)
        QThread::msleep(50);
    // The titles are set before the windows are shown: a moment more changes none of them.
    QThread::msleep(200);
    titles = windowTitles(connection, application.processId());
    application.kill();
    application.waitForFinished(10'000);
    xcb_disconnect(connection);
    EXPECT_EQ(titles, expected) << "the windows are titled: " << QStringList(titles.values()).join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
