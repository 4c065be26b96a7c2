// The built application started with the pet on, under a window manager, at the font sizes users
// set (QT_FONT_DPI 96, 144 and 192): its standard error carries what a user or a report needs (a
// failure said in words), never a trace of how the pet's panel was placed.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "application_folder.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/private_x_server.h"
#include "support-app/qt_leak_suppressions.h"

namespace {

bool petShows(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    for (const X11ClientWindow& shown : windows.windows()) {
        if (qint64(shown.pid) == pid && windows.windowTitle(shown.window) == QStringLiteral("Session pet")) return true;
    }
    return false;
}

// The application's own log lines that say no failure.
QStringList traceLines(const QByteArray& standardError) {
    QStringList traces;
    for (const QString& line : QString::fromUtf8(standardError).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("KivControl ")) && !line.contains(QStringLiteral(": failed:"))) traces << line;
    }
    return traces;
}

TEST(QuietStart, NoTraceOnStandardErrorAtAnyFontSize) {
    for (const char* dpi : {"96", "144", "192"}) {
        SCOPED_TRACE(std::string("QT_FONT_DPI=") + dpi);
        QString failure;
        const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure, {QStringLiteral("1600x1000x24")});
        if (!server) GTEST_SKIP() << failure.toStdString();
        const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        const std::unique_ptr<QProcess> windowManager = startOpenbox(folder.path(QStringLiteral("home")), failure);
        if (!windowManager) GTEST_SKIP() << failure.toStdString();
        for (const char* name : {"config/Kiv Control", "run"}) ASSERT_TRUE(QDir().mkpath(folder.path(QLatin1String(name))));
        QFile::setPermissions(folder.path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile preferences(folder.path(QStringLiteral("config/Kiv Control/preferences.json")));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"kiv.sessionPetEnabled": {"bool": true}})");
        preferences.close();

        QProcessEnvironment environment = folder.onXWithoutTray();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
        environment.insert(QStringLiteral("QT_FONT_DPI"), QLatin1String(dpi));
        static const QtLeakSuppressions suppressions;
        suppressions.applyTo(environment);
        QProcess application;
        application.setProcessEnvironment(environment);
        application.setStandardOutputFile(QProcess::nullDevice());
        application.start(folder.application(), {});
        ASSERT_TRUE(application.waitForStarted(10'000));

        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        const QDeadlineTimer deadline(60'000);
        while (!petShows(connection, application.processId()) && !deadline.hasExpired()) QThread::msleep(50);
        EXPECT_TRUE(petShows(connection, application.processId())) << "the pet shows";
        // The panel's placement settles in the turns after it shows, as the window manager answers.
        QThread::msleep(2000);
        xcb_disconnect(connection);
        application.kill();
        application.waitForFinished(10'000);
        EXPECT_EQ(traceLines(application.readAllStandardError()), QStringList());
        windowManager->kill();
        windowManager->waitForFinished(10'000);
    }
}

}  // namespace
