// The application's plain window on a real X screen, as a desktop without a tray shows it: at a
// desktop scale of 1, 1.5 and 2, on a screen that holds the panel whole and on smaller ones (a
// second X screen among them), the window lies wholly on its screen, so that the foot of its
// scrolling column, the Quit button, can be reached.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "application_folder.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/private_x_server.h"

namespace {

struct WindowGeometry {
    QRect window;
    QRect screen;
};

// The geometry of the viewable window titled "Kiv Control" that the process `pid` shows, and of the
// root window it stands on; none while it shows none.
std::optional<WindowGeometry> panelWindow(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    for (const X11ClientWindow& shown : windows.windows()) {
        if (qint64(shown.pid) != pid || windows.windowTitle(shown.window) != QStringLiteral("Kiv Control")) continue;
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, shown.window), nullptr), &std::free);
        if (!geometry) continue;
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> root(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, geometry->root), nullptr), &std::free);
        if (!root) continue;
        return WindowGeometry{QRect(geometry->x, geometry->y, geometry->width, geometry->height),
                              QRect(0, 0, root->width, root->height)};
    }
    return std::nullopt;
}

TEST(PanelOnScreen, thePlainWindowLiesWhollyOnItsScreenAtEveryScale) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server =
        PrivateXServer::start(failure, {QStringLiteral("1600x1000x24"), QStringLiteral("1024x768x24")});
    if (!server) GTEST_SKIP() << failure.toStdString();
    const QString display = qEnvironmentVariable("DISPLAY");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);

    struct Case {
        const char* screen;  // the X screen of the display the application is started on
        const char* scale;
    };
    const Case cases[] = {{"0", "1"}, {"0", "1.5"}, {"0", "2"}, {"1", "1"}, {"1", "1.5"}, {"1", "2"}};
    // A stand-in helper that answers every run with a refusal, and the session pet off: the
    // panel's is the one window.
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("config/Kiv Control"))));
    QFile preferences(folder.path(QStringLiteral("config/Kiv Control/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(R"({"kiv.sessionPetEnabled": {"bool": false}})");
    preferences.close();
    for (const Case& c : cases) {
        const std::string name = std::string("screen ") + c.screen + " at scale " + c.scale;
        QProcessEnvironment environment = folder.onXWithoutTray();
        environment.insert(QStringLiteral("DISPLAY"), display + QLatin1Char('.') + QLatin1String(c.screen));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(c.scale));
        QProcess application;
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.setStandardOutputFile(QProcess::nullDevice());
        application.start(folder.application(), {});
        ASSERT_TRUE(application.waitForStarted(10'000)) << name;

        // The window is placed before it is shown; the wait only covers the start.
        std::optional<WindowGeometry> shown;
        const QDeadlineTimer deadline(60'000);
        while (!deadline.hasExpired() && !(shown = panelWindow(connection, application.processId())))
            QThread::msleep(50);
        application.kill();
        application.waitForFinished(10'000);
        ASSERT_TRUE(shown) << name << ": the application showed no window titled Kiv Control";
        EXPECT_TRUE(shown->screen.contains(shown->window))
            << name << ": the window is " << shown->window.width() << "x" << shown->window.height() << " at "
            << shown->window.x() << "," << shown->window.y() << " on a screen of " << shown->screen.width() << "x"
            << shown->screen.height();
        EXPECT_GE(shown->window.height(), std::min(shown->screen.height(), 640)) << name << ": as tall as it can be";
    }
    xcb_disconnect(connection);
}

}  // namespace
