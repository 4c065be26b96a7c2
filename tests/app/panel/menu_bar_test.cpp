// The tray icon's look, where the panel window opens at the icon, and the display check that runs
// before Qt starts.
#include <QImage>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "panel/display_requirement.h"
#include "panel/menu_bar_icon.h"
#include "surfaces/window_placement.h"
#include "support-app/printers.h"

void PrintTo(const PanelWindowPlace& place, std::ostream* out) {
    *out << place.size.width() << "x" << place.size.height() << " at " << place.frameOrigin.x() << ","
         << place.frameOrigin.y();
}

namespace {

TEST(MenuBarIconTest, showsWhetherTheServerRunsAndWhetherAnUpdateWaits) {
    EXPECT_EQ(menuBarIconLook(false, false), (MenuBarIconLook{"eyeglasses.slash", false}));
    EXPECT_EQ(menuBarIconLook(true, false), (MenuBarIconLook{"eyeglasses", false}));
    EXPECT_EQ(menuBarIconLook(true, true), (MenuBarIconLook{"eyeglasses", true}));
    EXPECT_EQ(menuBarIconLook(false, true), (MenuBarIconLook{"eyeglasses.slash", true}));
}

// How many pixels of the image are drawn at all.
int coveredPixels(const QImage& image) {
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0;
    return covered;
}

TEST(MenuBarIconTest, drawsTheSymbolAndTheDotAtItsTopTrailingCorner) {
    const int size = 48;
    const QImage plain = menuBarIcon({"eyeglasses", false}, Qt::black).pixmap(size, size).toImage();
    const QImage dotted = menuBarIcon({"eyeglasses", true}, Qt::black).pixmap(size, size).toImage();
    const QImage slashed = menuBarIcon({"eyeglasses.slash", false}, Qt::black).pixmap(size, size).toImage();
    EXPECT_GT(coveredPixels(plain), 40);
    EXPECT_NE(plain, slashed);
    // The dot adds pixels, every one of them in the top-trailing quarter.
    QRect added;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (dotted.pixel(x, y) != plain.pixel(x, y)) added |= QRect(x, y, 1, 1);
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(QRect(size / 2, 0, size / 2, size / 2).contains(added)) << added.x() << "," << added.y();
    EXPECT_GE(added.width(), 6) << "a 5-point dot";
}

TEST(PanelWindowPlacementTest, opensAtTheIconAndStaysWholeOnTheScreen) {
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
        EXPECT_EQ(panelWindowPlace(panel, screen, {}, c.anchor, {}), (PanelWindowPlace{c.expected, panel})) << c.name;
}

TEST(PanelWindowPlacementTest, aScreenWithAnOffsetAndTooLowForThePanelHoldsAllOfIt) {
    const QRect screen(1920, 30, 1280, 500);
    EXPECT_EQ(panelWindowPlace(QSize(390, 640), screen, {}, QRect(2500, 0, 24, 24), {}),
              (PanelWindowPlace{QPoint(2511 - 195, 30), QSize(390, 500)}));
}

// A screen as Qt gives it: its usable area in the desktop's scaled pixels, that is the screen's
// pixels divided by the scale, less the desktop's bars.
TEST(PanelWindowPlacementTest, thePanelIsHeldToTheUsableAreaAtEveryScaleWithAndWithoutATray) {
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
        PanelWindowPlace expected;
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
        const PanelWindowPlace place = panelWindowPlace(panel, c.available, c.frame, c.trayIcon, c.standing);
        EXPECT_EQ(place, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(QRect(place.frameOrigin, place.size.grownBy(c.frame)))) << c.name;
    }
}

TEST(DisplayRequirementTest, explainsAMissingDisplayInOneSentence) {
    struct Case {
        QStringList variables;  // NAME=value
        std::optional<QString> expected;
    };
    const QString lead = QStringLiteral("Kiv Control needs a graphical desktop: no display was found ");
    const Case cases[] = {
        {{}, lead + "(neither DISPLAY nor WAYLAND_DISPLAY is set)."},
        {{"DISPLAY="}, lead + "(neither DISPLAY nor WAYLAND_DISPLAY is set)."},
        {{"DISPLAY=:0"}, std::nullopt},
        {{"WAYLAND_DISPLAY=wayland-0"}, std::nullopt},
        {{"QT_QPA_PLATFORM=xcb"}, lead + "(DISPLAY is not set)."},
        {{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}, lead + "(DISPLAY is not set)."},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"}, std::nullopt},
        {{"QT_QPA_PLATFORM=wayland-egl"}, lead + "(WAYLAND_DISPLAY is not set)."},
        {{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"}, std::nullopt},
        {{"QT_QPA_PLATFORM=wayland;xcb"}, lead + "(neither DISPLAY nor WAYLAND_DISPLAY is set)."},
        {{"QT_QPA_PLATFORM=offscreen"}, std::nullopt},
        {{"QT_QPA_PLATFORM=vnc:size=800x600"}, std::nullopt},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const QString& variable : c.variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        EXPECT_EQ(missingDisplayExplanation(environment), c.expected) << c.variables.join(' ').toStdString();
    }
}

}  // namespace
