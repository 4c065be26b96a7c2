// The one alert goes to a surface the user can see: the one acted in while it is on screen, else
// the first on screen; a minimised surface is not on screen, and an alert it held moves on when it
// is minimised and may come back when it is restored.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support-app/event_loop.h"
#include "surfaces/alert_surfaces.h"

namespace {

class AlertSurfacesTest : public testing::Test {
protected:
    AlertSurfacesTest() {
        for (QWidget* surface : {&panel, &activity}) {
            surface->resize(200, 120);
            AlertSurfaces::instance().add(surface);
            surface->show();
        }
        // Shown counts once the window system has exposed both windows.
        processEventsUntil([this] { return AlertSurfaces::onScreen(panel) && AlertSurfaces::onScreen(activity); }, 2000);
    }
    ~AlertSurfacesTest() override { AlertSurfaces::instance().holder(false); }

    QWidget* holder() { return AlertSurfaces::instance().holder(true); }

    QWidget panel;
    QWidget activity;
};

TEST_F(AlertSurfacesTest, AMinimisedWindowIsNotOnScreenAndGetsNoAlert) {
    ASSERT_TRUE(AlertSurfaces::onScreen(activity));
    QTest::mouseClick(&activity, Qt::LeftButton, {}, QPoint(5, 5));
    activity.showMinimized();
    processPendingEvents();
    EXPECT_TRUE(activity.isVisible()) << "Qt still counts a minimised window as shown";
    EXPECT_FALSE(AlertSurfaces::onScreen(activity));
    EXPECT_EQ(holder(), &panel) << "the error goes where the user can see it, not to the minimised window";
}

TEST_F(AlertSurfacesTest, AnAlertHeldByAWindowThatIsMinimisedMovesToOneOnScreen) {
    QTest::mouseClick(&activity, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(holder(), &activity);
    int told = 0;
    QObject::connect(&AlertSurfaces::instance(), &AlertSurfaces::surfacesChanged, &panel, [&told] { ++told; });
    activity.showMinimized();
    EXPECT_TRUE(processEventsUntil([&told] { return told > 0; }, 2000)) << "the presenters are told to look again";
    EXPECT_EQ(holder(), &panel);

    // Back on screen, the window the user acted in is asked again only for the next alert: the
    // one shown stays where the user reads it.
    activity.showNormal();
    processEventsUntil([this] { return AlertSurfaces::onScreen(activity); }, 2000);
    EXPECT_EQ(holder(), &panel);
    AlertSurfaces::instance().holder(false);
    EXPECT_EQ(holder(), &activity);
}

TEST(AlertSurfacesInAPage, ASurfaceInsideAnotherWindowIsToldWhenThatWindowComesOnScreen) {
    // A gallery's page holding a panel: the page's window is the one the window system exposes.
    QWidget page;
    page.resize(300, 200);
    auto* surface = new QWidget(&page);
    surface->resize(200, 120);
    AlertSurfaces::instance().add(surface);
    bool toldOnScreen = false;
    QObject::connect(&AlertSurfaces::instance(), &AlertSurfaces::surfacesChanged, surface,
                     [&toldOnScreen, surface] { toldOnScreen = toldOnScreen || AlertSurfaces::onScreen(*surface); });
    page.show();
    EXPECT_TRUE(processEventsUntil([&toldOnScreen] { return toldOnScreen; }, 2000))
        << "the presenters are told once the surface can be seen, and draw the alert there";
    EXPECT_EQ(AlertSurfaces::instance().holder(true), surface);
    AlertSurfaces::instance().holder(false);
}

}  // namespace
