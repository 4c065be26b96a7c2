// The built application started with the pet on, under a window manager, at the font sizes users
// set (QT_FONT_DPI 96, 144 and 192) and on the desktops it meets (no session bus, as where none
// runs; a bus with no notification service, as the one dbus-x11 starts for an X session; a bus
// with one): whatever else the desktop makes it say, its standard error carries no trace of how
// the pet's panel was placed. And started on a computer where the server is not installed yet, or
// installed and stopped, it says no failure at all: the panel shows those states as ordinary ones.
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "application_folder.h"
#include "platform/desktop/dbus_meeting_audio_notifier.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/event_loop.h"
#include "support-app/fake_notification_service.h"
#include "support-app/private_session_bus.h"
#include "support-app/private_x_server.h"
#include "support-app/qt_leak_suppressions.h"
#include "support-app/x11_still_window.h"

namespace {

std::optional<xcb_window_t> petWindow(xcb_connection_t* connection, qint64 pid) {
    const X11ClientWindows windows(connection);
    for (const X11ClientWindow& shown : windows.windows()) {
        if (qint64(shown.pid) == pid && windows.windowTitle(shown.window) == QStringLiteral("Session pet"))
            return shown.window;
    }
    return std::nullopt;
}

// The lines of the pet's parts ("KivControl pet-panel: ..."), other than failures said in words.
// Other parts' lines say what this desktop offers (its notification service's answer, a server
// not yet installed), which differs from machine to machine and says nothing of the panel.
QStringList traceLines(const QByteArray& standardError) {
    QStringList traces;
    for (const QString& line : QString::fromUtf8(standardError).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("KivControl pet")) && !line.contains(QStringLiteral("failed")))
            traces << line;
    }
    return traces;
}

enum class SessionBus { none, withoutNotifications, withNotifications };

// The desktop's session bus as the application finds it: none, or one of the test's own that
// offers the notification service or not.
class Desktop {
public:
    explicit Desktop(SessionBus kind) {
        if (kind == SessionBus::none) return;
        bus_ = PrivateSessionBus::start(failure);
        if (!bus_ || kind == SessionBus::withoutNotifications) return;
        QDBusConnection connection = QDBusConnection::connectToBus(bus_->address(), serviceConnection);
        service_ = std::make_unique<FakeNotificationService>(connection);
        if (!connection.registerVirtualObject(DBusMeetingAudioNotifier::objectPath, service_.get()) ||
            !connection.registerService(DBusMeetingAudioNotifier::serviceName))
            failure = QStringLiteral("the notification service could not be offered on the test's bus");
    }

    ~Desktop() {
        if (!service_) return;
        QDBusConnection(serviceConnection).unregisterObject(DBusMeetingAudioNotifier::objectPath);
        service_.reset();
        QDBusConnection::disconnectFromBus(serviceConnection);
    }

    // The application's bus: the test's own, or an address that names none, so that libdbus
    // starts none through X11 either, as it does where dbus-x11 is installed and no bus is named.
    void applyTo(QProcessEnvironment& environment) const {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_ ? bus_->address() : QStringLiteral("disabled:"));
    }

    QString failure;

private:
    static inline const QString serviceConnection = QStringLiteral("kiv-test-notification-service");
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<FakeNotificationService> service_;
};

// Starts the folder's application on the X server DISPLAY names, without a tray, on `desktop`'s
// bus, with a runtime folder of its own and `extra` over its environment; false when it did not
// start.
bool startApplication(QProcess& application, const ApplicationFolder& folder, const Desktop& desktop,
                      const QProcessEnvironment& extra = {}) {
    if (!QDir().mkpath(folder.path(QStringLiteral("run")))) return false;
    QFile::setPermissions(folder.path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = folder.onXWithoutTray();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
    for (const QString& name : extra.keys()) environment.insert(name, extra.value(name));
    desktop.applyTo(environment);
    static const QtLeakSuppressions suppressions;
    suppressions.applyTo(environment);
    application.setProcessEnvironment(environment);
    application.setStandardOutputFile(QProcess::nullDevice());
    application.start(folder.application(), {});
    return application.waitForStarted(10'000);
}

// Starts the application with the pet on at each font size on a desktop of `bus`'s kind, and
// reads its standard error once the pet's panel has settled.
void expectNoPanelTraceAtEachFontSize(SessionBus bus) {
    for (const char* dpi : {"96", "144", "192"}) {
        SCOPED_TRACE(std::string("QT_FONT_DPI=") + dpi);
        QString failure;
        const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure, {QStringLiteral("1600x1000x24")});
        if (!server) GTEST_SKIP() << failure.toStdString();
        const Desktop desktop(bus);
        ASSERT_TRUE(desktop.failure.isEmpty()) << desktop.failure.toStdString();
        const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        const std::unique_ptr<QProcess> windowManager = startOpenbox(folder.path(QStringLiteral("home")), failure);
        if (!windowManager) GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("config/Kiv Control"))));
        QFile preferences(folder.path(QStringLiteral("config/Kiv Control/preferences.json")));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"kiv.sessionPetEnabled": {"bool": true}})");
        preferences.close();

        QProcessEnvironment fontSize;
        fontSize.insert(QStringLiteral("QT_FONT_DPI"), QLatin1String(dpi));
        QProcess application;
        ASSERT_TRUE(startApplication(application, folder, desktop, fontSize));

        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        std::optional<xcb_window_t> pet;
        EXPECT_TRUE(processEventsUntil([&] { return (pet = petWindow(connection, application.processId())).has_value(); },
                                       60'000))
            << "the pet shows";
        // The panel's placement settles in the turns after it shows, as the window manager answers:
        // the test waits for those answers and for the application to have handled them.
        if (pet) {
            X11StillWindow panel(connection, *pet);
            EXPECT_TRUE(panel.waitUntilStill(QDeadlineTimer(60'000))) << "the pet's panel stays still";
        }
        xcb_disconnect(connection);
        application.kill();
        application.waitForFinished(10'000);
        EXPECT_EQ(traceLines(application.readAllStandardError()), QStringList());
        windowManager->kill();
        windowManager->waitForFinished(10'000);
    }
}

TEST(QuietStart, NoTraceOfThePanelWithoutASessionBus) { expectNoPanelTraceAtEachFontSize(SessionBus::none); }

TEST(QuietStart, NoTraceOfThePanelOnABusWithoutNotifications) {
    expectNoPanelTraceAtEachFontSize(SessionBus::withoutNotifications);
}

TEST(QuietStart, NoTraceOfThePanelOnABusWithNotifications) {
    expectNoPanelTraceAtEachFontSize(SessionBus::withNotifications);
}

// A start on a computer whose server is in the state `runtimeState`: the stand-in helper answers the
// status so and refuses every call to the server as the helper does while nothing answers; the
// application's standard error, once it has asked the server for the Activity sections' marks.
QByteArray standardErrorOfAStart(const QString& runtimeState, bool installed) {
    const QByteArray status = R"({"ok":true,"message":"","details":{"runtimeState":")" + runtimeState.toUtf8() +
                              R"(","installed":)" + (installed ? "true" : "false") + R"(,"running":false}})";
    const QByteArray refusal = R"({"ok":false,"message":"Could not connect to the Kiv server","details":{}})";
    const ApplicationFolder folder("#!/bin/sh\n"
                                   "echo \"$1\" >> \"$(dirname \"$0\")/../asked\"\n"
                                   "case \"$1\" in\n"
                                   "status) echo '" + status + "' ;;\n"
                                   "*) echo '" + refusal + "' ;;\n"
                                   "esac\n");
    QProcess application;
    EXPECT_TRUE(startApplication(application, folder, Desktop(SessionBus::none)));
    const auto asked = [&folder] {
        QFile record(folder.path(QStringLiteral("asked")));
        return record.open(QIODevice::ReadOnly) && record.readAll().contains("activity-signals\n");
    };
    EXPECT_TRUE(processEventsUntil(asked, 60'000)) << "the marks were asked for";
    // The refusal's answer is read in the turns after the helper has ended.
    QThread::msleep(1000);
    application.kill();
    application.waitForFinished(10'000);
    return application.readAllStandardError();
}

TEST(QuietStart, NoFailureOnStandardErrorWhileTheServerRestsAsThePanelShowsIt) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure, {QStringLiteral("1280x720x24")});
    if (!server) GTEST_SKIP() << failure.toStdString();
    const struct {
        const char* runtimeState;
        bool installed;
    } states[] = {{"notInstalled", false}, {"stopped", true}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.runtimeState);
        const QString standardError =
            QString::fromUtf8(standardErrorOfAStart(QLatin1String(state.runtimeState), state.installed));
        EXPECT_FALSE(standardError.contains(QStringLiteral("failed"))) << standardError.toStdString();
    }
}

}  // namespace
