// The application's place on the desktop follows the tray: a tray host that starts after the
// application takes the icon from the plain window, and one that quits leaves the plain window.
#include <QApplication>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "panel/control_panel.h"
#include "panel/menu_bar_extra.h"
#include "support-app/event_loop.h"
#include "support-app/fake_outside_click_monitor.h"
#include "support-app/fake_status_notifier_host.h"
#include "support-app/private_session_bus.h"
#include "switched_tray.h"

namespace {

class MenuBarExtraTest : public ControllerFixture {
protected:
    ~MenuBarExtraTest() override { QApplication::setQuitOnLastWindowClosed(false); }
};

}  // namespace

TEST_F(MenuBarExtraTest, aTrayThatAppearsLaterTakesTheIconAndOneThatGoesLeavesThePlainWindow) {
    SwitchedTray tray;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ASSERT_NE(extra.builtPanel(), nullptr) << "no tray at the start: the plain window";
    EXPECT_EQ(extra.trayIcon(), nullptr);
    EXPECT_TRUE(extra.builtPanel()->isVisible());
    EXPECT_EQ(extra.builtPanel()->windowTitle(), QStringLiteral("Kiv Control"));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed()) << "closing the plain window quits";

    tray.set(true);
    processPendingEvents();
    ASSERT_NE(extra.trayIcon(), nullptr) << "the tray that appeared holds the icon";
    EXPECT_TRUE(extra.trayIcon()->isVisible());
    EXPECT_FALSE(extra.builtPanel()->isVisible()) << "the plain window gave way to the icon";
    EXPECT_TRUE(extra.builtPanel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed()) << "the application lives in the tray";

    tray.set(false);
    processPendingEvents();
    EXPECT_EQ(extra.trayIcon(), nullptr);
    EXPECT_TRUE(extra.builtPanel()->isVisible()) << "the tray went: the plain window again";
    EXPECT_FALSE(extra.builtPanel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(MenuBarExtraTest, thePlainWindowComesBackAtItsOwnPlaceNotTheTrayPanels) {
    SwitchedTray tray;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ControlPanel& panel = *extra.builtPanel();
    const QPoint ownPlace(40, 60);
    panel.move(ownPlace);
    processPendingEvents();
    for (int round = 1; round <= 2; ++round) {
        tray.set(true);
        processPendingEvents();
        ASSERT_NE(extra.trayIcon(), nullptr);
        emit extra.trayIcon()->activated();
        processPendingEvents();
        ASSERT_TRUE(panel.isVisible()) << "round " << round << ": the panel opened at the icon";
        ASSERT_NE(panel.pos(), ownPlace) << "round " << round << ": the tray's panel stands at the icon";
        tray.set(false);
        processPendingEvents();
        ASSERT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.pos(), ownPlace) << "round " << round << ": the plain window at its own place";
    }
}

// Whether closing `window` ends the application: the event loop runs until the application quits
// by itself, or until a moment later, when the application is still running.
bool closingQuitsTheApplication(QWidget& window) {
    constexpr int stillRunning = 7;
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // Held by the window, so that after a closing that quit it cannot end a later loop.
    QTimer::singleShot(200, &window, [] { QCoreApplication::exit(stillRunning); });
    return QApplication::exec() != stillRunning;
}

TEST_F(MenuBarExtraTest, closingAnotherWindowAfterATrayCameAndWentLeavesTheApplicationRunning) {
    SwitchedTray tray;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    tray.set(true);
    processPendingEvents();
    tray.set(false);
    processPendingEvents();
    ASSERT_TRUE(extra.builtPanel()->isVisible()) << "the tray went: the plain window again";
    EXPECT_TRUE(extra.builtPanel()->testAttribute(Qt::WA_QuitOnClose))
        << "the plain window counts again as a window whose closing may end the application";

    // The Activity window, say: closing it leaves the plain window, and with it the application.
    QWidget activity;
    activity.show();
    processPendingEvents();
    EXPECT_FALSE(closingQuitsTheApplication(activity));

    // Closing the plain window itself still quits, as it did before the tray came.
    EXPECT_TRUE(closingQuitsTheApplication(*extra.builtPanel()));
}

TEST_F(MenuBarExtraTest, aTrayAtTheStartHoldsTheIconAndBuildsNoPanel) {
    SwitchedTray tray;
    tray.set(true);
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ASSERT_NE(extra.trayIcon(), nullptr);
    EXPECT_EQ(extra.builtPanel(), nullptr);
}

TEST_F(MenuBarExtraTest, aLaterStartShowsThePanelAsAClickDoesAndEscapeOrTheActivityWindowClosesIt) {
    SwitchedTray tray;
    tray.set(true);
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    QList<bool> holds;
    QObject::connect(&extra, &MenuBarExtra::panelHoldsUserChanged, [&holds](bool held) { holds.append(held); });

    // A later start asks twice: the panel opens and stays open, never toggled shut.
    for (int ask = 0; ask < 2; ++ask) {
        extra.showPanel();
        processPendingEvents();
        ASSERT_NE(extra.builtPanel(), nullptr);
        EXPECT_TRUE(extra.builtPanel()->isVisible()) << "ask " << ask;
    }
    EXPECT_TRUE(extra.panelHoldsUser());
    EXPECT_EQ(holds, QList<bool>{true}) << "the pet is told once that the panel holds the user";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(extra.builtPanel(), &escape);
    processPendingEvents();
    EXPECT_FALSE(extra.builtPanel()->isVisible()) << "Escape closes the tray's panel";
    EXPECT_EQ(holds, (QList<bool>{true, false}));

    extra.showPanel();
    processPendingEvents();
    extra.dismissTrayPanel();
    processPendingEvents();
    EXPECT_FALSE(extra.builtPanel()->isVisible()) << "the panel gives way to the Activity window";
    EXPECT_FALSE(extra.panelHoldsUser());
}

TEST_F(MenuBarExtraTest, withoutATrayALaterStartBringsThePlainWindowBackAndEscapeLeavesIt) {
    SwitchedTray tray;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ASSERT_NE(extra.builtPanel(), nullptr);
    extra.builtPanel()->showMinimized();
    processPendingEvents();
    extra.showPanel();
    processPendingEvents();
    EXPECT_TRUE(extra.builtPanel()->isVisible());
    EXPECT_FALSE(extra.builtPanel()->isMinimized()) << "the minimised plain window is restored";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(extra.builtPanel(), &escape);
    extra.dismissTrayPanel();
    processPendingEvents();
    EXPECT_TRUE(extra.builtPanel()->isVisible()) << "the plain window is the application: only Quit or closing ends it";
}

// GNOME's extension sent the first click as an activation and, once the item had answered it,
// took every later single click as the toggle of a menu the item has not got: the panel opened
// only the first time.
TEST_F(MenuBarExtraTest, eachSingleClickOpensOrClosesThePanelWhicheverWayTheHostRoutesIt) {
    QString failure;
    const std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(failure);
    if (!bus) GTEST_SKIP() << failure.toStdString();
    using Routing = FakeStatusNotifierHost::Routing;
    const struct {
        Routing routing;
        const char* name;
    } hosts[] = {{Routing::activatesEveryClick, "a host that activates on every click"},
                 {Routing::asksForTheMenuWhereActivationFails, "a host that asks for the menu where activation fails"},
                 {Routing::gnomeExtension, "GNOME's extension"}};
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.name);
        const QString hostName = QStringLiteral("kiv-tray-host-%1").arg(int(host.routing));
        const QString appName = QStringLiteral("kiv-tray-app-%1").arg(int(host.routing));
        {
            FakeStatusNotifierHost panelHost(QDBusConnection::connectToBus(bus->address(), hostName), host.routing);
            StatusNotifierHostTray tray(QDBusConnection::connectToBus(bus->address(), appName));
            MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
            ASSERT_TRUE(processEventsUntil([&] { return !panelHost.registered().isEmpty(); })) << "the item registers";
            const QString item = panelHost.registered().constFirst();
            for (const bool open : {true, false, true, false}) {
                EXPECT_TRUE(panelHost.click(item, QPoint(700, 12))) << "the host asks the item";
                processPendingEvents();
                ASSERT_NE(extra.builtPanel(), nullptr);
                EXPECT_EQ(extra.builtPanel()->isVisible(), open) << "one click " << (open ? "opens" : "closes") << " it";
            }
        }
        QDBusConnection::disconnectFromBus(hostName);
        QDBusConnection::disconnectFromBus(appName);
    }
}

// An X11 panel, a desktop that takes no focus, and under XWayland every other program's window
// take a press without the focus leaving the tray's panel, which stayed open.
TEST_F(MenuBarExtraTest, aPressInAnotherProgramsWindowClosesTheTraysPanelAndTheClickOnTheIconAfterItKeepsItClosed) {
    SwitchedTray tray;
    tray.set(true);
    auto owned = std::make_unique<FakeOutsideClickMonitor>();
    FakeOutsideClickMonitor& presses = *owned;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray, std::move(owned));
    EXPECT_FALSE(presses.isInstalled()) << "no watch while the panel is closed";
    emit extra.trayIcon()->activated();
    processPendingEvents();
    ASSERT_TRUE(extra.builtPanel()->isVisible());
    ASSERT_TRUE(presses.isInstalled()) << "the open panel watches for presses elsewhere";

    presses.clickElsewhere();
    processPendingEvents();
    EXPECT_FALSE(extra.builtPanel()->isVisible()) << "a press elsewhere closes it";
    EXPECT_FALSE(presses.isInstalled());
    // The press was on the tray icon itself: the host's request follows at once.
    emit extra.trayIcon()->activated();
    processPendingEvents();
    EXPECT_FALSE(extra.builtPanel()->isVisible()) << "the click that closed it does not open it again";

    clock.advance(1);
    emit extra.trayIcon()->activated();
    processPendingEvents();
    EXPECT_TRUE(extra.builtPanel()->isVisible()) << "a later click opens it";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(extra.builtPanel(), &escape);
    processPendingEvents();
    EXPECT_FALSE(presses.isInstalled()) << "closed another way, it watches no more";
}
