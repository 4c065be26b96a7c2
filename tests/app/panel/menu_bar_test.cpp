// The tray icon's look and the display check that runs before Qt starts.
#include <QImage>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "panel/display_requirement.h"
#include "panel/menu_bar_icon.h"
#include "support-app/printers.h"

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

TEST(DisplayRequirementTest, aWaylandSessionWithXWaylandRunsTheWindowsThroughXcbUnlessTheUserChose) {
    struct Case {
        QStringList variables;  // NAME=value
        QStringList arguments;  // after the program's name
        bool xcb;
    };
    const Case cases[] = {
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {}, true},
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM="}, {}, true},
        // No XWayland: the Wayland platform stays.
        {{"WAYLAND_DISPLAY=wayland-0"}, {}, false},
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="}, {}, false},
        // An X11 session: Qt takes xcb by itself.
        {{"DISPLAY=:0"}, {}, false},
        // The user's choice stands.
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}, {}, false},
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"}, {}, false},
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"-platform", "wayland"}, false},
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"--platform", "wayland"}, false},
        // Only Qt's own option counts.
        {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, {"-platformtheme", "gtk3"}, true},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const QString& variable : c.variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        EXPECT_EQ(startsOnXWayland(environment, QStringList{"kiv-control"} + c.arguments), c.xcb)
            << (c.variables + c.arguments).join(' ').toStdString();
    }
    // The program's own name is no option, whatever it is called.
    QProcessEnvironment session;
    session.insert("WAYLAND_DISPLAY", "wayland-0");
    session.insert("DISPLAY", ":0");
    EXPECT_TRUE(startsOnXWayland(session, {"-platform"}));
}

}  // namespace
