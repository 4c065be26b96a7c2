// Where a window of the application stands on its screen and how large it is there: the tray's
// panel at its icon, the plain panel and the Activity window where they stand, each held to the
// usable area of its screen at every scale, down to its minimum and with its title row on the screen
// where even the minimum does not fit.
#include <gtest/gtest.h>

#include "surfaces/window_placement.h"

void PrintTo(const WindowPlace& place, std::ostream* out) {
    *out << place.size.width() << "x" << place.size.height() << " at " << place.frameOrigin.x() << ","
         << place.frameOrigin.y();
}

namespace {

TEST(WindowPlacementTest, opensAtTheIconAndStaysWholeOnTheScreen) {
    const QSize panel(390, 640);
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint expected;
    };
    const Case cases[] = {
        {"top bar, middle: below, centred", QRect(1000, 0, 24, 24), QPoint(1011 - 195, 28)},
        {"top bar, right corner: pulled left", QRect(1890, 0, 24, 24), QPoint(1920 - 390, 28)},
        {"top bar, left corner: pulled right", QRect(0, 0, 24, 24), QPoint(0, 28)},
        {"bottom bar: above", QRect(1800, 1050, 24, 30), QPoint(1920 - 390, 1050 - 4 - 640)},
        {"pointer only", QRect(600, 10, 1, 1), QPoint(600 - 195, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowPlace({panel}, screen, {}, c.anchor, {}), (WindowPlace{c.expected, panel})) << c.name;
}

TEST(WindowPlacementTest, aScreenWithAnOffsetAndTooLowForThePanelHoldsAllOfIt) {
    const QRect screen(1920, 30, 1280, 500);
    EXPECT_EQ(windowPlace({QSize(390, 640)}, screen, {}, QRect(2500, 0, 24, 24), {}),
              (WindowPlace{QPoint(2511 - 195, 30), QSize(390, 500)}));
}

// A screen as Qt gives it: its usable area in the desktop's scaled pixels, that is the screen's
// pixels divided by the scale, less the desktop's bars.
TEST(WindowPlacementTest, thePanelIsHeldToTheUsableAreaAtEveryScaleWithAndWithoutATray) {
    const QSize panel(390, 640);
    const QMargins noFrame;
    // A window manager's title bar and borders around the plain window.
    const QMargins titled(2, 28, 2, 2);
    struct Case {
        const char* name;
        QRect available;
        QMargins frame;
        std::optional<QRect> trayIcon;
        QPoint standing;  // where the plain window's frame stands before
        WindowPlace expected;
    };
    const Case cases[] = {
        {"1920x1080 at 1, plain", QRect(0, 0, 1920, 1080), noFrame, std::nullopt, QPoint(0, 0),
         {QPoint(0, 0), panel}},
        {"1600x1000 at 1.5, plain", QRect(0, 0, 1067, 667), noFrame, std::nullopt, QPoint(0, 0),
         {QPoint(0, 0), panel}},
        {"1600x1000 at 2, plain: cut to the screen's height", QRect(0, 0, 800, 500), noFrame, std::nullopt,
         QPoint(0, 0), {QPoint(0, 0), QSize(390, 500)}},
        {"1600x1000 at 2, plain, below a top bar", QRect(0, 27, 800, 473), noFrame, std::nullopt, QPoint(0, 0),
         {QPoint(0, 27), QSize(390, 473)}},
        {"1600x1000 at 2, plain in a window manager's frame", QRect(0, 27, 800, 473), titled, std::nullopt,
         QPoint(100, 300), {QPoint(100, 27), QSize(390, 473 - 30)}},
        {"1024x768 at 1.5, plain, standing low and right", QRect(0, 0, 683, 512), noFrame, std::nullopt,
         QPoint(400, 300), {QPoint(683 - 390, 0), QSize(390, 512)}},
        {"1600x1000 at 1.5, tray in a top bar", QRect(0, 24, 1067, 643), noFrame, QRect(1000, 0, 24, 24),
         QPoint(), {QPoint(1067 - 390, 24 + 643 - 640), panel}},
        {"1600x1000 at 2, tray in a top bar", QRect(0, 27, 800, 473), noFrame, QRect(700, 0, 24, 24), QPoint(),
         {QPoint(800 - 390, 27), QSize(390, 473)}},
        {"1600x1000 at 2, tray in a bottom bar", QRect(0, 0, 800, 473), noFrame, QRect(400, 476, 24, 24),
         QPoint(), {QPoint(411 - 195, 0), QSize(390, 473)}},
        {"a second screen of 1024x768 at 2 beside the first, tray at the pointer", QRect(1067, 0, 512, 384),
         noFrame, QRect(1300, 10, 1, 1), QPoint(), {QPoint(1300 - 195, 0), QSize(390, 384)}},
        {"a screen narrower than the panel", QRect(0, 0, 320, 240), noFrame, std::nullopt, QPoint(50, 50),
         {QPoint(0, 0), QSize(320, 240)}},
    };
    for (const Case& c : cases) {
        const WindowPlace place = windowPlace({panel}, c.available, c.frame, c.trayIcon, c.standing);
        EXPECT_EQ(place, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(QRect(place.frameOrigin, place.size.grownBy(c.frame)))) << c.name;
    }
}

// The Activity window, 920x680 and never less than 760x560 where the screen holds that, held by the
// same rule: cut to the screen where its minimum fits, and otherwise with its top-left corner, and so
// its title row, on the screen, where the user can drag it from; a screen narrower than its minimum
// cuts it to the screen's width, so that the buttons at the title row's far end are on it too.
TEST(WindowPlacementTest, theActivityWindowIsHeldToItsScreenAndKeepsItsTitleRowOnItWhereItsMinimumDoesNotFit) {
    const WindowSizes activity{QSize(920, 680), QSize(760, 560)};
    const QMargins noFrame;
    const QMargins titled(1, 22, 1, 1);
    struct Case {
        const char* name;
        QRect available;
        QMargins frame;
        QPoint standing;  // where the window's frame stands before
        WindowPlace expected;
        bool minimumFits;
    };
    const Case cases[] = {
        {"1600x1000 at 1, centred", QRect(0, 0, 1600, 1000), noFrame, QPoint(340, 160),
         {QPoint(340, 160), QSize(920, 680)}, true},
        {"1600x1000 at 1.5, no window manager, standing above the top", QRect(0, 0, 1066, 666), noFrame,
         QPoint(110, -11), {QPoint(110, 0), QSize(920, 666)}, true},
        {"1600x1000 at 1.5 in a frame, above a bottom bar", QRect(0, 0, 1066, 640), titled, QPoint(111, 22),
         {QPoint(111, 0), QSize(920, 640 - 23)}, true},
        {"1600x1000 at 2: the minimum is taller than the screen", QRect(0, 0, 800, 500), noFrame,
         QPoint(-121, -162), {QPoint(0, 0), QSize(800, 560)}, false},
        {"1600x1000 at 2 in a frame, below a top bar", QRect(0, 27, 800, 473), titled, QPoint(300, 200),
         {QPoint(0, 27), QSize(798, 560)}, false},
        {"two monitors, on the second at 2", QRect(1600, 0, 800, 500), noFrame, QPoint(1700, 100),
         {QPoint(1600, 0), QSize(800, 560)}, false},
        {"two monitors, on the first at 1 beside one at 2", QRect(0, 0, 1600, 1000), titled, QPoint(1500, 900),
         {QPoint(1600 - 922, 1000 - 703), QSize(920, 680)}, true},
        {"its monitor removed: on the one left, 91 pixels of it past the edge before", QRect(0, 0, 1600, 1000),
         noFrame, QPoint(1600 - 91, 100), {QPoint(1600 - 920, 100), QSize(920, 680)}, true},
        {"1280x800 at 2 beside the first in a frame: the minimum is wider and taller than the screen",
         QRect(1600, 0, 640, 400), titled, QPoint(1700, 100), {QPoint(1600, 0), QSize(638, 560)}, false},
        {"1280x800 at 2, no window manager", QRect(0, 0, 640, 400), noFrame, QPoint(200, 0),
         {QPoint(0, 0), QSize(640, 560)}, false},
    };
    for (const Case& c : cases) {
        const WindowPlace place = windowPlace(activity, c.available, c.frame, std::nullopt, c.standing);
        EXPECT_EQ(place, c.expected) << c.name;
        const QRect frame(place.frameOrigin, place.size.grownBy(c.frame));
        const int room = c.available.width() - c.frame.left() - c.frame.right();
        EXPECT_TRUE(place.size.width() >= std::min(760, room) && place.size.height() >= 560)
            << c.name << ": below its minimum where the screen holds it";
        EXPECT_EQ(c.available.contains(frame), c.minimumFits) << c.name;
        EXPECT_TRUE(c.available.contains(QRect(frame.topLeft(), QSize(frame.width(), c.frame.top() + 1))))
            << c.name << ": the whole title row, its buttons at its far end, on the screen";
    }
}

}  // namespace
