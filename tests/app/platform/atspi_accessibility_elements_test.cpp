// Another program's controls over a real accessibility bus: a private X server, a private session
// bus and the desktop's accessibility bus launcher, with Qt windows of the test's own whose
// presses it reports. The backend finds the program by its process id, reads its windows, roles,
// labels and focus, the jump's own walks press its "Code" radio button and its session row, and a
// raised window reaches the root as the window manager's _NET_ACTIVE_WINDOW request. Where the
// launcher is not installed the tests say so and skip.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <string>
#include <gtest/gtest.h>

#include "jump/claude_desktop_jump.h"
#include "jump/cursor_agent_tab.h"
#include "jump/element_labels.h"
#include "platform/other_apps/atspi_accessibility_elements.h"
#include "platform/x11/x11_client_windows.h"
#include "support-app/printers.h"
#include "support-app/private_session_bus.h"
#include "support-app/private_x_server.h"
#include "support-app/test_folder.h"
#include "support/build_tree.h"

namespace {

// Each wait below is for a program that will get there: the bus, the launcher and a sanitized Qt
// host starting side by side take seconds on a quiet machine and many times that on a loaded one.
// The bound only stops a wait on a program that hangs, so it is far beyond any start.
constexpr int atspiTestHangBoundMs = 90'000;

QString atspiTestLauncher() {
    for (const char* path : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                             "/usr/lib/at-spi2/at-spi-bus-launcher"})
        if (QFileInfo(QString::fromLatin1(path)).isExecutable()) return QString::fromLatin1(path);
    return {};
}

// The first element below `element`, depth first, whose role and title are these.
AccessibleElementPtr atspiTestFind(const AccessibleElementPtr& element, const QString& role, const QString& title,
                                   int depth = 0) {
    if (depth > 12) return nullptr;
    if (element_labels::roleOf(*element) == role && element->title() == std::optional<QString>(title)) return element;
    for (const AccessibleElementPtr& child : element_labels::childrenOf(*element))
        if (AccessibleElementPtr found = atspiTestFind(child, role, title, depth + 1)) return found;
    return nullptr;
}

class AtspiAccessibilityElementsTest : public testing::Test {
protected:
    void SetUp() override {
        const QString launcher = atspiTestLauncher();
        if (launcher.isEmpty())
            GTEST_SKIP() << "no at-spi-bus-launcher: the accessibility bus cannot start (scripts/install-deps "
                            "installs at-spi2-core)";
        QString failure;
        xServer_ = PrivateXServer::start(failure);
        if (!xServer_) GTEST_SKIP() << failure.toStdString();
        sessionBus_ = PrivateSessionBus::start(failure);
        if (!sessionBus_) GTEST_SKIP() << failure.toStdString();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus_->address());
        // The launcher keeps its bus's socket under these, never in the real home folder.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), runtime_.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("HOME"), runtime_.path());
        launcher_.setProcessEnvironment(environment);
        launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The bus alone: the launcher of at-spi2-core 2.62 (Debian testing) refuses any other
        // argument, whatever its usage line says, and the host turns Qt's bridge on itself.
        launcher_.start(launcher, {QStringLiteral("--launch-immediately")});
        if (!launcher_.waitForStarted(atspiTestHangBoundMs))
            GTEST_SKIP() << "the accessibility bus launcher did not start";

        session_ = QDBusConnection::connectToBus(sessionBus_->address(), QStringLiteral("kiv-atspi-test-session"));
        ASSERT_TRUE(session_.isConnected());
        const QDeadlineTimer busDeadline(atspiTestHangBoundMs);
        // A launcher that ended offers nothing more: its refusal is said at once, not waited out.
        while (!busDeadline.hasExpired() && launcher_.state() == QProcess::Running &&
               !session_.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
            launcher_.waitForFinished(50);
        if (!session_.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))) {
            if (launcher_.state() != QProcess::Running)
                FAIL() << "the accessibility bus launcher ended with status " << launcher_.exitCode()
                       << " before it offered org.a11y.Bus";
            GTEST_SKIP() << "the accessibility bus launcher started but never offered org.a11y.Bus in this container";
        }

        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        host_.setProcessEnvironment(environment);
        host_.start(QString::fromUtf8(kiv_build::atspiWindowHost), {});
        ASSERT_TRUE(host_.waitForStarted(atspiTestHangBoundMs));
        ASSERT_TRUE(awaitHostLine("ready")) << "the window host shows its window; it "
                                            << (host_.state() == QProcess::NotRunning
                                                    ? "ended with status " + std::to_string(host_.exitCode())
                                                    : std::string("still runs"))
                                            << ", saying: " << host_.readAllStandardError().toStdString();

        x11_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(x11_), 0);
        elements_ = std::make_unique<AtspiAccessibilityElements>(session_, x11_);
        // Qt joins the accessibility bus a moment after its window shows.
        const QDeadlineTimer deadline(atspiTestHangBoundMs);
        while (!deadline.hasExpired()) {
            application_ = elements_->application(ProcessID(host_.processId()));
            if (application_ && sessionsWindow()) break;
            QThread::msleep(100);
        }
        ASSERT_TRUE(application_) << "the backend finds the window host on the accessibility bus";
    }

    void TearDown() override {
        application_.reset();
        elements_.reset();
        if (x11_) xcb_disconnect(x11_);
        if (host_.state() != QProcess::NotRunning) {
            host_.closeWriteChannel();
            if (!host_.waitForFinished(5'000)) host_.kill();
        }
        if (launcher_.state() != QProcess::NotRunning) {
            launcher_.terminate();
            if (!launcher_.waitForFinished(5'000)) launcher_.kill();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("kiv-atspi-test-session"));
    }

    // Waits for the host to write this line; the lines before it are kept for later questions.
    bool awaitHostLine(const QByteArray& wanted) {
        const QDeadlineTimer deadline(atspiTestHangBoundMs);
        while (!deadline.hasExpired()) {
            while (host_.canReadLine()) {
                const QByteArray line = host_.readLine().trimmed();
                if (line == wanted) return true;
                hostLines_.append(line);
            }
            if (host_.state() == QProcess::NotRunning) return false;
            host_.waitForReadyRead(100);
        }
        return false;
    }

    AccessibleElementPtr sessionsWindow() const {
        for (const AccessibleElementPtr& window : application_->windows().value_or(QList<AccessibleElementPtr>()))
            if (window->title() == std::optional<QString>(QStringLiteral("Sessions"))) return window;
        return nullptr;
    }

    std::unique_ptr<PrivateXServer> xServer_;
    std::unique_ptr<PrivateSessionBus> sessionBus_;
    TestFolder runtime_{"kiv-atspi"};
    QProcess launcher_;
    QDBusConnection session_{QStringLiteral("kiv-atspi-test-unset")};
    QProcess host_;
    QList<QByteArray> hostLines_;
    xcb_connection_t* x11_ = nullptr;
    std::unique_ptr<AtspiAccessibilityElements> elements_;
    AccessibleElementPtr application_;
};

TEST_F(AtspiAccessibilityElementsTest, ReadsTheApplicationItsWindowAndTheRolesAndTitlesOfItsControls) {
    EXPECT_EQ(application_->role(), std::optional<QString>(QStringLiteral("AXApplication")));
    const AccessibleElementPtr window = sessionsWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), std::optional<QString>(QStringLiteral("AXWindow")));
    EXPECT_EQ(window->title(), std::optional<QString>(QStringLiteral("Sessions")));

    const AccessibleElementPtr code = atspiTestFind(window, QStringLiteral("AXRadioButton"), QStringLiteral("Code"));
    ASSERT_TRUE(code) << "the Code radio button is found by the jump's role name";
    const AccessibleElementPtr codeWindow = code->window();
    ASSERT_TRUE(codeWindow);
    EXPECT_TRUE(codeWindow->isSameElement(*window)) << "a control knows the window it lies in";
    EXPECT_FALSE(code->isSameElement(*window));
    EXPECT_TRUE(atspiTestFind(window, QStringLiteral("AXButton"), QStringLiteral("Running Fix the login redirect loop")));
}

TEST_F(AtspiAccessibilityElementsTest, TheJumpsWalksPressTheCodeRadioButtonAndTheMatchingSessionRow) {
    ASSERT_TRUE(claude_desktop_jump::pressClaudeCodeTab(*application_));
    EXPECT_TRUE(awaitHostLine("pressed Code"));

    const AccessibleElementPtr window = sessionsWindow();
    ASSERT_TRUE(window);
    ClaudeRowScan scan;
    ASSERT_TRUE(claude_desktop_jump::pressClaudeSessionRow(QStringLiteral("Fix the login redirect loop"), *window, 0, scan));
    EXPECT_TRUE(awaitHostLine("pressed Running Fix the login redirect loop"));
    // The row's own menu button carries the name too and is never pressed; nor is the other row.
    for (const QByteArray& line : hostLines_) EXPECT_FALSE(line.contains("More options")) << line.constData();
    EXPECT_FALSE(hostLines_.contains(QByteArray("pressed Tidy the release notes")));
}

TEST_F(AtspiAccessibilityElementsTest, TheMenuBarIsFoundInTheWindowsAndItsItemPressedByTitle) {
    const AccessibleElementPtr menuBar = application_->menuBar();
    ASSERT_TRUE(menuBar);
    EXPECT_EQ(menuBar->role(), std::optional<QString>(QStringLiteral("AXMenuBar")));
    ASSERT_TRUE(cursor_agent_tab::pressMenuItem({QStringLiteral("new agent"), QStringLiteral("Cursor Agents")}, *menuBar));
    EXPECT_TRUE(awaitHostLine("pressed New Agent"));
}

TEST_F(AtspiAccessibilityElementsTest, TheFocusedElementIsTheSearchFieldWithItsTextInItsWindow) {
    const AccessibleElementPtr focused = application_->focusedElement();
    ASSERT_TRUE(focused) << "the focus is found in the active window";
    EXPECT_EQ(focused->role(), std::optional<QString>(QStringLiteral("AXTextField")));
    EXPECT_EQ(focused->title(), std::optional<QString>(QStringLiteral("Search agents")));
    EXPECT_EQ(focused->value(), std::optional<QString>(QStringLiteral("find me")));
    const AccessibleElementPtr window = focused->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isSameElement(*sessionsWindow()));
    EXPECT_EQ(window->role(), std::optional<QString>(QStringLiteral("AXWindow")));
}

TEST_F(AtspiAccessibilityElementsTest, RaisingAWindowAsksTheWindowManagerForTheX11WindowOfItsTitle) {
    xcb_connection_t* watcher = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(watcher), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(watcher)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(watcher, xcb_change_window_attributes_checked(watcher, root, XCB_CW_EVENT_MASK, &events));
    const X11ClientWindows windows(x11_);
    xcb_window_t sessions = XCB_NONE;
    for (const X11ClientWindow& window : windows.windows())
        if (window.pid == ProcessID(host_.processId()) && windows.windowTitle(window.window) == QStringLiteral("Sessions"))
            sessions = window.window;
    ASSERT_NE(sessions, XCB_NONE);

    sessionsWindow()->raiseWindow();
    xcb_window_t requested = XCB_NONE;
    const QDeadlineTimer deadline(atspiTestHangBoundMs);
    while (requested == XCB_NONE && !deadline.hasExpired()) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(watcher), &std::free);
        if (!event) {
            QThread::msleep(20);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
            requested = reinterpret_cast<xcb_client_message_event_t*>(event.get())->window;
    }
    xcb_disconnect(watcher);
    // Not the "Drafts" window above it, which is the application's topmost.
    EXPECT_EQ(requested, sessions);
}

TEST_F(AtspiAccessibilityElementsTest, AnElementOfAnotherProcessIsNotFound) {
    EXPECT_FALSE(elements_->application(ProcessID(host_.processId()) + 100000));
}

TEST(AtspiAccessibilityElementsWithoutBus, FindsNoApplicationWhereTheSessionHasNoAccessibilityBus) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    if (!bus) GTEST_SKIP() << failure.toStdString();
    {
        const QDBusConnection session =
            QDBusConnection::connectToBus(bus->address(), QStringLiteral("kiv-atspi-test-no-a11y"));
        ASSERT_TRUE(session.isConnected());
        const AtspiAccessibilityElements elements(session, nullptr);
        EXPECT_FALSE(elements.application(ProcessID(QCoreApplication::applicationPid())));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("kiv-atspi-test-no-a11y"));
}

TEST(AtspiAccessibilityElementsWithoutBus, FindsNoApplicationWithoutASessionBus) {
    const AtspiAccessibilityElements elements(QDBusConnection(QStringLiteral("kiv-atspi-test-never-connected")), nullptr);
    EXPECT_FALSE(elements.application(ProcessID(QCoreApplication::applicationPid())));
}

}  // namespace
