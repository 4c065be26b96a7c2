// WindowScreenFit on the desktop of four screens, over a plain window of the user's size: taken to
// a screen of another scale it is placed there, and what happens to it afterwards is its user's.
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/panel_screens/screen_named.h"
#include "support-app/event_loop.h"
#include "support-app/manual_clock.h"
#include "surfaces/window_screen_fit.h"

TEST(WindowScreenFitTest, aResizeLongAfterAChangeOfScreenIsTheUsersAndStays) {
    QScreen* wide = screenNamed(QStringLiteral("wide"));
    QScreen* laptop = screenNamed(QStringLiteral("laptop"));
    ASSERT_TRUE(wide && laptop) << "the desktop of four screens (tests/fixtures/offscreen-screens.json)";
    ManualClock clock;
    QWidget window;
    window.resize(400, 300);
    window.move(wide->availableGeometry().topLeft() + QPoint(100, 100));
    (new WindowScreenFit(window, std::nullopt, QSize(200, 150), clock))->place();
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 2'000));

    // Taken to the laptop's screen, at scale 2, and placed there; the size it holds fits.
    window.move(laptop->availableGeometry().topLeft() + QPoint(80, 100));
    ASSERT_TRUE(processEventsUntil([&] { return window.screen() == laptop; }, 2'000));
    processPendingEvents();
    ASSERT_EQ(window.size(), QSize(400, 300)) << window.width() << "x" << window.height();

    // Seconds later, long after Qt has done with the change, its user makes it larger than the
    // screen's usable area: no change of screen asks for a placement, so the size stays as given.
    for (int round = 0; round < 10; ++round) processPendingEvents();
    clock.advance(2.5);
    const QSize larger = laptop->availableGeometry().size() + QSize(100, 100);
    window.resize(larger);
    processPendingEvents();
    EXPECT_EQ(window.size(), larger) << "the window is " << window.width() << "x" << window.height() << ", given "
                                     << larger.width() << "x" << larger.height();
}
