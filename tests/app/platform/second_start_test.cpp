// The built application started twice for one home on a real X screen, as a user who chooses it
// from the menu while the login already started it: the second start ends at once and the first
// copy goes on with its one window; a start after the first was killed runs; a start for another
// home runs beside it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "application_folder.h"
#include "platform/x11_client_windows.h"
#include "support-app/private_x_server.h"

namespace {

// How many viewable windows titled "Kiv Control" the display shows, and how many of them `pid` owns.
struct PanelWindows {
    int all = 0;
    int owned = 0;
};

PanelWindows panelWindows(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    PanelWindows count;
    for (const X11ClientWindow& shown : windows.windows()) {
        if (windows.windowTitle(shown.window) != QStringLiteral("Kiv Control")) continue;
        ++count.all;
        if (qint64(shown.pid) == pid) ++count.owned;
    }
    return count;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(SecondStart, ASecondStartForTheSameHomeHandsOverAndEnds) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    for (const char* name : {"home-b", "config", "run"}) ASSERT_TRUE(QDir().mkpath(folder.path(QLatin1String(name))));
    QFile::setPermissions(folder.path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("config/Kiv Control"))));
    QFile preferences(folder.path(QStringLiteral("config/Kiv Control/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(R"({"kiv.sessionPetEnabled": {"bool": false}})");
    preferences.close();

    const auto start = [&folder](QProcess& application, const QString& home) {
        QProcessEnvironment environment = folder.onXWithoutTray();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.setStandardOutputFile(QProcess::nullDevice());
        application.start(folder.application(), {});
        return application.waitForStarted(10'000);
    };
    const QString home = folder.path(QStringLiteral("home"));

    QProcess first;
    ASSERT_TRUE(start(first, home));
    const auto showsItsWindow = [connection](const QProcess& application) {
        return waitFor([&] { return panelWindows(connection, application.processId()).owned == 1; }, 60'000);
    };
    ASSERT_TRUE(showsItsWindow(first)) << "the first copy's window";

    QProcess second;
    ASSERT_TRUE(start(second, home));
    EXPECT_TRUE(second.waitForFinished(20'000)) << "the second start goes on as a copy of its own";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    QThread::msleep(500);
    EXPECT_EQ(panelWindows(connection, first.processId()).all, 1) << "one window, the first copy's";

    // Killed, the first copy leaves its socket behind; the next start runs all the same.
    first.kill();
    first.waitForFinished(10'000);
    QProcess afterCrash;
    ASSERT_TRUE(start(afterCrash, home));
    EXPECT_TRUE(showsItsWindow(afterCrash)) << "a start after a crash";
    EXPECT_EQ(afterCrash.state(), QProcess::Running);

    // Another home has a copy of its own.
    QProcess otherHome;
    ASSERT_TRUE(start(otherHome, folder.path(QStringLiteral("home-b"))));
    EXPECT_TRUE(showsItsWindow(otherHome)) << "another home's copy";
    EXPECT_EQ(panelWindows(connection, otherHome.processId()).all, 2);
    EXPECT_FALSE(otherHome.waitForFinished(1000));

    for (QProcess* application : {&afterCrash, &otherHome}) {
        application->kill();
        application->waitForFinished(10'000);
    }
    xcb_disconnect(connection);
}

}  // namespace
