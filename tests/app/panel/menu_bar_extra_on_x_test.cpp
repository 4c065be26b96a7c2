// The panel's window as a window manager and the task lists see it (openbox on a private X
// server): the tray's panel, a popup at its icon, is left out of task lists and pagers, while the
// plain window that stands in for a missing tray is the application's one window and is listed,
// also after a tray came and went.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "panel/control_panel.h"
#include "panel/menu_bar_extra.h"
#include "support-app/event_loop.h"
#include "support-app/openbox_session.h"
#include "support-app/private_x_server.h"
#include "support-app/x11_properties.h"
#include "switched_tray.h"

namespace {

constexpr const char* panelOnXChildVariable = "KIV_PANEL_ON_X_CHILD";
// Bounds a broken change only; the waits end as soon as the window manager shows it.
constexpr int panelOnXSettleMilliseconds = 20'000;

class MenuBarExtraOnXChild : public ControllerFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(panelOnXChildVariable))
            GTEST_SKIP() << "runs only inside MenuBarExtraOnX, on its private X server";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QString failure;
        ASSERT_TRUE(openbox_.start(failure, panelOnXSettleMilliseconds)) << failure.toStdString();
        connection_ = openbox_.connection();
    }

    void TearDown() override { QApplication::setQuitOnLastWindowClosed(false); }

    // The window's states once the window manager has it mapped, `listed` says what it shows and
    // it holds `held`, if one is named: the manager may set the window's states in more than one
    // change, so a state is waited for rather than read from the first change that shows another.
    QStringList statesOnceShown(QWidget& window, bool listed, const QString& held = {}) {
        const auto id = xcb_window_t(window.windowHandle()->winId());
        QStringList states;
        processEventsUntil(
            [&] {
                states = x11AtomNames(connection_, id, "_NET_WM_STATE");
                return x11Property(connection_, id, "WM_STATE").size() >= 4 &&
                       states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) != listed &&
                       (held.isEmpty() || states.contains(held));
            },
            panelOnXSettleMilliseconds);
        return states;
    }

    OpenboxSession openbox_;
    xcb_connection_t* connection_ = nullptr;
};

TEST_F(MenuBarExtraOnXChild, TheTraysPanelStaysOutOfTaskListsAndThePlainWindowIsListed) {
    SwitchedTray tray;
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ControlPanel& panel = *extra.builtPanel();
    const auto expectListed = [&](const char* moment, bool listed) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.windowHandle(), panelOnXSettleMilliseconds)) << moment;
        const QStringList states = statesOnceShown(panel, listed);
        for (const char* skip : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_EQ(states.contains(QLatin1String(skip)), !listed) << moment << ": " << states.join(' ').toStdString();
    };
    expectListed("the plain window without a tray", true);

    tray.set(true);
    processPendingEvents();
    extra.showPanel();
    expectListed("the tray's panel", false);
    const QString above = QStringLiteral("_NET_WM_STATE_ABOVE");
    EXPECT_TRUE(statesOnceShown(panel, false, above).contains(above))
        << "it stays above the others";

    panel.hide();
    processPendingEvents();
    extra.showPanel();
    expectListed("the tray's panel opened again", false);

    tray.set(false);
    processPendingEvents();
    expectListed("the plain window once the tray went", true);
}

TEST(MenuBarExtraOnX, TheWindowManagerListsThePlainWindowAndNotTheTraysPanel) {
    runChildTestsOnPrivateXServer(panelOnXChildVariable, QStringLiteral("MenuBarExtraOnXChild.*"), 1);
}

}  // namespace
