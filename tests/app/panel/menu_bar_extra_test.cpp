// The application's place on the desktop follows the tray: a tray host that starts after the
// application takes the icon from the plain window, and one that quits leaves the plain window.
#include <QApplication>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "panel/control_panel.h"
#include "panel/menu_bar_extra.h"
#include "support-app/event_loop.h"

namespace {

// A tray the test starts and stops.
class SwitchedTray final : public TrayPresence {
public:
    bool available() const override { return present_; }
    void set(bool present) {
        present_ = present;
        emit changed();
    }

private:
    bool present_ = false;
};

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

TEST_F(MenuBarExtraTest, aTrayAtTheStartHoldsTheIconAndBuildsNoPanel) {
    SwitchedTray tray;
    tray.set(true);
    MenuBarExtra extra(model(), clock, {}, nullptr, &tray);
    ASSERT_NE(extra.trayIcon(), nullptr);
    EXPECT_EQ(extra.builtPanel(), nullptr);
}
