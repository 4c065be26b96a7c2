// The built application started twice for one home on a real X screen, as a user who chooses it
// from the menu while the login already started it: the second start ends at once and the first
// copy goes on with its one window; a start after the first was killed runs; a start for another
// home runs beside it. A start from another display (a second session of the user) is told where
// the running copy is, on its standard error and in a notification of its own desktop, and ends;
// where the runtime folder Qt falls back to belongs to another user, the starts still find one
// another. A start beside a copy of an earlier build, which holds only the lock place of its own
// and does not answer this build, ends and says which copy runs, in a login session and in one
// without a runtime folder, or with another runtime folder than the start's. A start whose home's lock folder is a link refuses and says so where
// the user looks: where no notification service answers, in a window with the application's icon.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "application_folder.h"
#include "design/look/kiv_app_icon.h"
#include "earlier_copy.h"
#include "platform/desktop/launch_at_login.h"
#include "platform/system/app_instance.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/event_loop.h"
#include "support-app/fake_notification_service.h"
#include "support-app/private_session_bus.h"
#include "support-app/private_x_server.h"
#include "support-app/qt_leak_suppressions.h"
#include "support-app/x11_properties.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Every start below is given them: a start that ends at once ends before Qt's desktop services
// had the portal's answer.
const QtLeakSuppressions& qtsOwnLeaks() {
    static const QtLeakSuppressions suppressions;
    return suppressions;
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
        qtsOwnLeaks().applyTo(environment);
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

// The application's folder for the starts below: a stand-in helper, the pet switched off, and a
// runtime folder of the user's own.
void prepareStarts(const ApplicationFolder& folder) {
    for (const char* name : {"config/Kiv Control", "run"}) ASSERT_TRUE(QDir().mkpath(folder.path(QLatin1String(name))));
    QFile::setPermissions(folder.path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile preferences(folder.path(QStringLiteral("config/Kiv Control/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(R"({"kiv.sessionPetEnabled": {"bool": false}})");
}

// What a start of the application on `display` with the folder's home runs with: no session bus
// unless one is given, so no tray: the plain window stands in for the icon.
QProcessEnvironment startEnvironment(const ApplicationFolder& folder, const QByteArray& display,
                                     const QString& busAddress = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("HOME"), folder.path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!busAddress.isEmpty()) environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    qtsOwnLeaks().applyTo(environment);
    return environment;
}

bool startWith(QProcess& application, const ApplicationFolder& folder, const QProcessEnvironment& environment) {
    application.setProcessEnvironment(environment);
    application.setStandardOutputFile(QProcess::nullDevice());
    application.start(folder.application(), {});
    return application.waitForStarted(10'000);
}

bool endsWithin(QProcess& application, int milliseconds) {
    return processEventsUntil([&application] { return application.state() == QProcess::NotRunning; }, milliseconds);
}

void endAll(std::initializer_list<QProcess*> applications) {
    for (QProcess* application : applications) {
        application->kill();
        application->waitForFinished(10'000);
    }
}

// An X screen of the test's own, its display's name and a connection to it.
struct OwnScreen {
    // None where no screen can be had, and `failure` says why.
    static std::unique_ptr<OwnScreen> start(QString& failure) {
        auto screen = std::make_unique<OwnScreen>();
        screen->server = PrivateXServer::start(failure);
        if (!screen->server) return nullptr;
        screen->display = qgetenv("DISPLAY");
        screen->connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(screen->connection) == 0) return screen;
        failure = QStringLiteral("the test's own X screen took no connection");
        return nullptr;
    }
    ~OwnScreen() {
        if (connection) xcb_disconnect(connection);
    }

    std::unique_ptr<PrivateXServer> server;
    QByteArray display;
    xcb_connection_t* connection = nullptr;
};

TEST(SecondStart, AStartFromAnotherDisplayIsToldWhereTheRunningCopyIsAndLeavesItThere) {
    QString failure;
    const std::unique_ptr<PrivateXServer> firstScreen = PrivateXServer::start(failure);
    if (!firstScreen) GTEST_SKIP() << failure.toStdString();
    const QByteArray firstDisplay = qgetenv("DISPLAY");
    const std::unique_ptr<PrivateXServer> secondScreen = PrivateXServer::start(failure);
    ASSERT_TRUE(secondScreen) << failure.toStdString();
    const QByteArray secondDisplay = qgetenv("DISPLAY");
    ASSERT_NE(firstDisplay, secondDisplay);
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    ASSERT_TRUE(bus) << failure.toStdString();
    // The second session's desktop, which shows its notifications.
    const QString serviceName = QStringLiteral("kiv-test-second-session-notifications");
    {
        QDBusConnection serviceConnection = QDBusConnection::connectToBus(bus->address(), serviceName);
        FakeNotificationService notifications(serviceConnection);
        ASSERT_TRUE(serviceConnection.registerVirtualObject(FakeNotificationService::objectPath, &notifications));
        ASSERT_TRUE(serviceConnection.registerService(FakeNotificationService::serviceName));

        xcb_connection_t* firstConnection = xcb_connect(firstDisplay.constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(firstConnection), 0);
        const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        prepareStarts(folder);

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(startWith(first, folder, startEnvironment(folder, firstDisplay)));
        ASSERT_TRUE(waitFor([&] { return panelWindows(firstConnection, first.processId()).owned == 1; }, 60'000));

        QProcess elsewhere;
        ASSERT_TRUE(startWith(elsewhere, folder, startEnvironment(folder, secondDisplay, bus->address())));
        ASSERT_TRUE(endsWithin(elsewhere, 20'000)) << "the start from the other display runs a copy of its own";
        EXPECT_EQ(elsewhere.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(elsewhere.exitCode(), 0);
        const QString said = "Kiv Control is already running for this home on display " +
                             QString::fromLatin1(firstDisplay) +
                             ", a screen of another session, and was not opened here. Quit it there, then start Kiv "
                             "Control again to use it here.";
        EXPECT_TRUE(QString::fromLocal8Bit(elsewhere.readAllStandardError()).contains("Kiv Control: " + said));
        ASSERT_EQ(notifications.notifies.size(), 1) << "the desktop the user looks at says it too";
        EXPECT_EQ(notifications.notifies.at(0).application, "Kiv Control");
        EXPECT_EQ(notifications.notifies.at(0).summary, "Kiv Control runs on another screen");
        EXPECT_EQ(notifications.notifies.at(0).body, said);
        EXPECT_EQ(first.state(), QProcess::Running) << "one copy for the home still runs";
        EXPECT_EQ(panelWindows(firstConnection, first.processId()).all, 1);

        // A start on the running copy's own display hands over as before, saying nothing.
        QProcess here;
        ASSERT_TRUE(startWith(here, folder, startEnvironment(folder, firstDisplay, bus->address())));
        ASSERT_TRUE(endsWithin(here, 20'000));
        EXPECT_EQ(here.exitCode(), 0);
        EXPECT_FALSE(QString::fromLocal8Bit(here.readAllStandardError()).contains("already running"));
        EXPECT_EQ(notifications.notifies.size(), 1);

        endAll({&first});
        xcb_disconnect(firstConnection);
        serviceConnection.unregisterObject(FakeNotificationService::objectPath);
    }
    QDBusConnection::disconnectFromBus(serviceName);
}

TEST(SecondStart, WhereQtsFallbackRuntimeFolderIsAnotherUsersTheStartsStillFindOneAnother) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    QString failure;
    const std::unique_ptr<OwnScreen> screen = OwnScreen::start(failure);
    if (!screen) GTEST_SKIP() << failure.toStdString();
    const QByteArray& display = screen->display;
    xcb_connection_t* connection = screen->connection;
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    prepareStarts(folder);
    // No XDG_RUNTIME_DIR: Qt would take /tmp/runtime-<user> (under TMPDIR), which another user made.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const QString foreign = folder.path(QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(user->pw_name));
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    QProcessEnvironment withoutRuntimeFolder = startEnvironment(folder, display);
    withoutRuntimeFolder.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    withoutRuntimeFolder.insert(QStringLiteral("TMPDIR"), folder.path(QStringLiteral("tmp")));

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ASSERT_TRUE(startWith(first, folder, withoutRuntimeFolder));
    ASSERT_TRUE(waitFor([&] { return panelWindows(connection, first.processId()).owned == 1; }, 60'000));
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ASSERT_TRUE(startWith(second, folder, withoutRuntimeFolder));
    EXPECT_TRUE(endsWithin(second, 20'000)) << "the second start runs a copy of its own";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(panelWindows(connection, first.processId()).all, 1);
    endAll({&first, &second});
}

TEST(SecondStart, AStartBesideACopyOfAnEarlierBuildEndsAndTellsTheUserWhichCopyRuns) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    const QByteArray display = qgetenv("DISPLAY");
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    ASSERT_TRUE(bus) << failure.toStdString();
    const QString serviceName = QStringLiteral("kiv-test-earlier-build-notifications");
    {
        QDBusConnection serviceConnection = QDBusConnection::connectToBus(bus->address(), serviceName);
        FakeNotificationService notifications(serviceConnection);
        ASSERT_TRUE(serviceConnection.registerVirtualObject(FakeNotificationService::objectPath, &notifications));
        ASSERT_TRUE(serviceConnection.registerService(FakeNotificationService::serviceName));
        const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        prepareStarts(folder);
        const passwd* user = ::getpwuid(::geteuid());
        ASSERT_NE(user, nullptr);
        const QString qtsFallback = folder.path(QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(user->pw_name));
        ASSERT_TRUE(QDir().mkpath(qtsFallback));
        ASSERT_TRUE(QFile::setPermissions(qtsFallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment withoutRuntimeFolder = startEnvironment(folder, display, bus->address());
        withoutRuntimeFolder.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        withoutRuntimeFolder.insert(QStringLiteral("TMPDIR"), folder.path(QStringLiteral("tmp")));
        struct Session {
            const char* name;
            QProcessEnvironment environment;
            // Where the earlier build, started in this session, kept its lock.
            QString earlierLockFolder;
        };
        // A runtime folder of the earlier copy's own, which this start is not given.
        const QString ownRuntimeFolder = folder.path(QStringLiteral("earlier-run"));
        ASSERT_TRUE(QDir().mkpath(ownRuntimeFolder));
        ASSERT_TRUE(QFile::setPermissions(ownRuntimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const Session sessions[] = {
            {"a login session", startEnvironment(folder, display, bus->address()), folder.path(QStringLiteral("run"))},
            {"a session without a runtime folder", withoutRuntimeFolder, qtsFallback},
            {"an earlier copy started with a runtime folder of its own", startEnvironment(folder, display, bus->address()),
             ownRuntimeFolder},
        };
        const QString which = QStringLiteral(" (process %1, %2)")
                                  .arg(QString::number(::getpid()), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        const QString said = "An earlier build of Kiv Control is running for this home" + which +
                             " and does not answer this build. Choose Quit in its panel, or end that process, then "
                             "start Kiv Control again.";
        for (const Session& session : sessions) {
            SCOPED_TRACE(session.name);
            notifications.notifies.clear();
            const EarlierCopy earlier(session.earlierLockFolder, folder.path(QStringLiteral("home")),
                                      &EarlierCopy::releaseBefore);
            ASSERT_TRUE(earlier.taken());
            QProcess start;
            ASSERT_TRUE(startWith(start, folder, session.environment));
            ASSERT_TRUE(endsWithin(start, 20'000)) << "this build runs beside the earlier one";
            EXPECT_EQ(start.exitCode(), 1);
            EXPECT_TRUE(QString::fromLocal8Bit(start.readAllStandardError()).contains("Kiv Control: " + said));
            ASSERT_EQ(notifications.notifies.size(), 1) << "a start from the menu is told where the user looks";
            EXPECT_EQ(notifications.notifies.at(0).summary, "An earlier Kiv Control is running");
            EXPECT_EQ(notifications.notifies.at(0).body, said);
            EXPECT_EQ(earlier.asked(), QByteArrayList{"show display " + display + "\n"}) << "the earlier copy was asked";
        }
        serviceConnection.unregisterObject(FakeNotificationService::objectPath);
    }
    QDBusConnection::disconnectFromBus(serviceName);
}

// A home whose lock folder is a link, which every start refuses.
void linkTheLockFolder(const ApplicationFolder& folder) {
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("home/.cache"))));
    ASSERT_EQ(::symlink(QFile::encodeName(folder.path(QStringLiteral("run"))).constData(),
                        QFile::encodeName(folder.path(QStringLiteral("home/.cache/kiv-control"))).constData()),
              0);
}

TEST(SecondStart, AStartWhoseHomesLockFolderIsALinkRefusesAndTellsTheUserWhatToRemove) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    const QByteArray display = qgetenv("DISPLAY");
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    ASSERT_TRUE(bus) << failure.toStdString();
    const QString serviceName = QStringLiteral("kiv-test-refused-start-notifications");
    {
        QDBusConnection serviceConnection = QDBusConnection::connectToBus(bus->address(), serviceName);
        FakeNotificationService notifications(serviceConnection);
        ASSERT_TRUE(serviceConnection.registerVirtualObject(FakeNotificationService::objectPath, &notifications));
        ASSERT_TRUE(serviceConnection.registerService(FakeNotificationService::serviceName));
        const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
        prepareStarts(folder);
        const QString own = folder.path(QStringLiteral("home/.cache/kiv-control"));
        linkTheLockFolder(folder);
        QProcess start;
        ASSERT_TRUE(startWith(start, folder, startEnvironment(folder, display, bus->address())));
        ASSERT_TRUE(endsWithin(start, 20'000)) << "the start runs unguarded";
        EXPECT_EQ(start.exitCode(), 1);
        const QString said = "Kiv Control keeps this home's lock in " + own +
                             ", which is a link, so it did not start: another start of this home could not find it. "
                             "Remove " + own + ", then start Kiv Control again.";
        EXPECT_TRUE(QString::fromLocal8Bit(start.readAllStandardError()).contains("Kiv Control: " + said));
        ASSERT_EQ(notifications.notifies.size(), 1) << "a start from the menu is told where the user looks";
        EXPECT_EQ(notifications.notifies.at(0).summary, "Kiv Control did not start");
        EXPECT_EQ(notifications.notifies.at(0).body, said);
        serviceConnection.unregisterObject(FakeNotificationService::objectPath);
    }
    QDBusConnection::disconnectFromBus(serviceName);
}

// The window a start that ends shows where no notification service answers carried a generic
// window's picture: a task list could not tell which program spoke.
TEST(SecondStart, AnEndingStartWithoutANotificationServiceSaysSoInAWindowWithTheApplicationsIcon) {
    QString failure;
    const std::unique_ptr<PrivateXServer> server = PrivateXServer::start(failure);
    if (!server) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    prepareStarts(folder);
    linkTheLockFolder(folder);
    QProcess start;
    ASSERT_TRUE(startWith(start, folder, startEnvironment(folder, qgetenv("DISPLAY"))));
    xcb_window_t notice = XCB_WINDOW_NONE;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const X11ClientWindow& shown : X11ClientWindows(connection).windows())
                if (qint64(shown.pid) == start.processId()) notice = shown.window;
            return notice != XCB_WINDOW_NONE;
        },
        20'000))
        << "the start's own window";
    const QMap<int, QImage> pictures = x11IconPictures(connection, notice);
    const QList<int> sizes(kivAppIconPixels.begin(), kivAppIconPixels.end());
    EXPECT_EQ(pictures.keys(), sizes);
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
        EXPECT_TRUE(picture.value() == kivAppIconPicture(picture.key()).convertToFormat(QImage::Format_ARGB32))
            << "the picture of " << picture.key() << " pixels is the application's icon";
    const QByteArray windowClass = x11Property(connection, notice, "WM_CLASS");
    EXPECT_EQ(QString::fromUtf8(windowClass.left(windowClass.indexOf('\0'))), applicationDesktopId());
    endAll({&start});
    xcb_disconnect(connection);
}

}  // namespace

namespace {

// A start in a pid namespace of its own, as a development container that shares the home and the
// host name runs one, with a runtime folder of its own (an empty one mounted over the host's): the
// kernel's lock table there lists no lock held outside, and the host lists the container's under
// another process id. Each way, the second start finds the running copy and hands over.
TEST(SecondStart, AStartInAPidNamespaceOfItsOwnSharingTheHomeHandsOverEitherWay) {
    if (::geteuid() != 0) GTEST_SKIP() << "a pid namespace of its own needs root here";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) GTEST_SKIP() << "unshare is not installed (Debian package util-linux)";
    // In a chroot, whose root is no mount, the namespace's own /proc cannot be mounted.
    QProcess probe;
    probe.start(unshare, {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"),
                          QStringLiteral("--mount-proc"), QStringLiteral("true")});
    if (!probe.waitForFinished(10'000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no pid namespace with a /proc of its own can be made here: "
                     << probe.readAllStandardError().trimmed().toStdString();
    QString failure;
    const std::unique_ptr<OwnScreen> screen = OwnScreen::start(failure);
    if (!screen) GTEST_SKIP() << failure.toStdString();
    xcb_connection_t* connection = screen->connection;
    const ApplicationFolder folder("#!/bin/sh\necho '{\"ok\":false,\"message\":\"stand-in\",\"details\":{}}'\n");
    prepareStarts(folder);
    const auto start = [&](QProcess& application, bool inOwnNamespace) {
        application.setProcessEnvironment(startEnvironment(folder, screen->display));
        application.setStandardOutputFile(QProcess::nullDevice());
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!inOwnNamespace) {
            application.start(folder.application(), {});
        } else {
            application.start(unshare,
                              {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"),
                               QStringLiteral("--mount-proc"), QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("mount -t tmpfs -o mode=0700 tmpfs \"$0\" && exec \"$1\""),
                               folder.path(QStringLiteral("run")), folder.application()});
        }
        return application.waitForStarted(10'000);
    };
    // The window's process id is the one of its own namespace: the windows are counted whoever owns them.
    const auto windows = [connection] { return panelWindows(connection, 0).all; };
    for (const bool firstInOwnNamespace : {false, true}) {
        SCOPED_TRACE(firstInOwnNamespace ? "the running copy in the namespace" : "the start in the namespace");
        QProcess first;
        ASSERT_TRUE(start(first, firstInOwnNamespace));
        ASSERT_TRUE(waitFor([&] { return windows() == 1; }, 60'000)) << "the first copy's window";
        QProcess second;
        ASSERT_TRUE(start(second, !firstInOwnNamespace));
        EXPECT_TRUE(endsWithin(second, 20'000)) << "the second start goes on as a copy of its own";
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.state(), QProcess::Running);
        QThread::msleep(500);
        EXPECT_EQ(windows(), 1) << "one window, the first copy's";
        endAll({&first, &second});
        ASSERT_TRUE(waitFor([&] { return windows() == 0; }, 10'000));
    }
}

}  // namespace
