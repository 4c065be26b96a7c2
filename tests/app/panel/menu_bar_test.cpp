// The tray icon's look and the display check that runs before Qt starts.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QProcessEnvironment>
#include <cmath>
#include <gtest/gtest.h>

#include "panel/display_requirement.h"
#include "panel/menu_bar_icon.h"
#include "panel/tray_icon.h"
#include "platform/x11/x11_tray_colors.h"
#include "support-app/printers.h"

namespace {

// Follows the tray icon from two flags to its pixels, then covers how the program decides on a
// display. menuBarIconLook turns the running and update flags into a look, and the icon functions
// turn that look into a file name, an SVG file or pictures at fixed sizes. The readability tests
// share one measure: readablePixels paints a picture on a panel colour and counts the pixels that
// pass contrast, and the bare black symbol on white sets how many are enough. The display tests
// build an environment from NAME=value strings, so each row carries its own variables.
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
    // The dot checks below would also pass on pictures without any symbol, so this first asks for
    // more than 40 of the 48 x 48 = 2304 pixels.
    EXPECT_GT(coveredPixels(plain), 40);
    EXPECT_NE(plain, slashed);
    // The dot adds pixels, every one of them in the top-trailing quarter.
    QRect added;
    // Grows a bounding box over the pixels that differ. The box starts null, and uniting a null
    // QRect with a pixel gives just that pixel, so the origin is not pulled in.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (dotted.pixel(x, y) != plain.pixel(x, y)) added |= QRect(x, y, 1, 1);
    ASSERT_FALSE(added.isEmpty());
    // With size 48 the allowed quarter is QRect(24, 0, 24, 24). The box spans all differing
    // pixels, so a single stray one elsewhere stretches it out of the quarter.
    EXPECT_TRUE(QRect(size / 2, 0, size / 2, size / 2).contains(added)) << added.x() << "," << added.y();
    EXPECT_GE(added.width(), 6) << "a 5-point dot";
}

// Built during static initialisation, so menuBarIconLook has to work before main creates an
// application object. The order gives meaning to the indices in failure messages: 0 running, 1
// stopped, 2 running with an update, 3 stopped with an update.
const MenuBarIconLook allLooks[] = {menuBarIconLook(true, false), menuBarIconLook(false, false),
                                    menuBarIconLook(true, true), menuBarIconLook(false, true)};

// The WCAG contrast ratio of two opaque colours.
double contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        // Colour channels are stored gamma encoded, so each is made linear before it is weighted.
        // The weights add up to 1, which puts black at 0 and white at 1.
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Dividing the larger by the smaller makes the argument order irrelevant. Black against white
    // gives (1 + 0.05) / (0 + 0.05) = 21, and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of `picture` shown on a tray of `tray` that stand apart from it by at least 3:1.
int readablePixels(const QImage& picture, QColor tray) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(tray);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // pixels are read below.
    QPainter(&shown).drawImage(0, 0, picture);
    int readable = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) readable += contrast(QColor(shown.pixel(x, y)), tray) >= 3;
    return readable;
}

TEST(MenuBarIconTest, eachLookIsASymbolicIconFileOfFillsAlone) {
    const std::pair<MenuBarIconLook, const char*> names[] = {
        {menuBarIconLook(true, false), "kiv-control-running-symbolic"},
        {menuBarIconLook(false, false), "kiv-control-stopped-symbolic"},
        {menuBarIconLook(true, true), "kiv-control-running-update-symbolic"},
        {menuBarIconLook(false, true), "kiv-control-stopped-update-symbolic"},
    };
    for (const auto& [look, name] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(menuBarIconName(look), QString::fromLatin1(name));
        QFile file(menuBarIconFile(look));
        // A file that failed to open would read as empty bytes, which contain no stroke, so the
        // next check would pass without having looked at anything.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        // The pictures are the glyph's fills, tinted or outlined: a stroke would draw solid discs.
        EXPECT_FALSE(file.readAll().contains("stroke")) << "the file has strokes";
    }
}

TEST(MenuBarIconTest, thePicturesComeAtEverySizeTraysDrawAndEachLookStaysApartAtEach) {
    QList<QList<QImage>> looks;
    for (const MenuBarIconLook& look : allLooks) looks.append(statusNotifierIcon(look).pictures);
    for (const QList<QImage>& pictures : looks) {
        ASSERT_EQ(pictures.size(), qsizetype(menuBarIconPixels.size()));
        for (qsizetype index = 0; index < pictures.size(); ++index)
            EXPECT_EQ(pictures[index].size(), QSize(menuBarIconPixels[index], menuBarIconPixels[index]));
    }
    EXPECT_EQ(menuBarIconPixels.front(), 16);
    EXPECT_EQ(menuBarIconPixels.back(), 96) << "48 points at scale 2";
    // b starts after a, so each pair is compared once per size: four looks give six pairs. An
    // image always equals itself, so a == b must stay out.
    for (qsizetype size = 0; size < qsizetype(menuBarIconPixels.size()); ++size)
        for (qsizetype a = 0; a < looks.size(); ++a)
            for (qsizetype b = a + 1; b < looks.size(); ++b)
                EXPECT_NE(looks[a][size], looks[b][size]) << "looks " << a << " and " << b << " at " << menuBarIconPixels[size];
}

TEST(MenuBarIconTest, withoutTheTraysColourTheIconReadsOnADarkPanelAndOnALightOne) {
    // XFCE's and GNOME's dark bars, a mid grey, light bars.
    const QColor trays[] = {QColor("#000000"), QColor("#202020"), QColor("#2b2b2b"), QColor("#808080"),
                            QColor("#d6d6d6"), QColor("#f0f0f0"), QColor("#ffffff")};
    for (const MenuBarIconLook& look : allLooks) {
        const QList<QImage> pictures = statusNotifierIcon(look).pictures;
        const QIcon xembed = xembedTrayIcon(look, std::nullopt);
        for (qsizetype index = 0; index < pictures.size(); ++index) {
            const int pixels = menuBarIconPixels[index];
            // As much as the bare symbol covers must stand apart from the panel.
            const QImage bare = menuBarIcon(look, Qt::black).pixmap(QSize(pixels, pixels), 1.0).toImage();
            // Black on white is the yardstick for the bounds below. Partly transparent edges blend
            // to grey, and a grey reaches 3:1 against white only up to about level 148, so the
            // faintest edges are not counted.
            const int symbol = readablePixels(bare, Qt::white);
            for (const QColor& tray : trays) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 on %3").arg(menuBarIconName(look)).arg(pixels).arg(tray.name()).toStdString());
                EXPECT_GE(readablePixels(pictures[index], tray), symbol * 3 / 4);
                // Without a colour from the tray, the XEmbed icon has to hold the very same
                // pictures, so the contrast result above covers both kinds of tray.
                EXPECT_EQ(xembed.pixmap(QSize(pixels, pixels), 1.0).toImage(), pictures[index]);
            }
        }
    }
}

// What a StatusNotifier host that recolours nothing (LXQt's panel) draws of `icon` at `pixels`: the
// file it names as it is, where it names one, else the picture of that size.
QImage drawnByAHostThatDoesNotRecolour(const StatusNotifierIcon& icon, int pixels) {
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    if (icon.name.isEmpty()) {
        for (const QImage& picture : icon.pictures)
            if (picture.width() == pixels) return picture;
        // With no picture of this size the image stays transparent. It then has no readable pixels
        // and fails the caller's bound instead of passing unnoticed.
        return drawn;
    }
    QSvgRenderer file(QDir(icon.themeFolder).filePath(QStringLiteral("hicolor/scalable/status/%1.svg").arg(icon.name)));
    QPainter painter(&drawn);
    file.render(&painter, QRectF(0, 0, pixels, pixels));
    return drawn;
}

// LXQt draws a named file as it is: the file's mid grey read 1.90:1 on its "ambiance" panel. What
// such a host draws reads at least 3:1 on every grey from black to white, as much of it as the
// bare symbol covers.
TEST(MenuBarIconTest, aHostThatDoesNotRecolourShowsAnIconThatReadsOnEveryPanelColour) {
    for (const MenuBarIconLook& look : allLooks) {
        const StatusNotifierIcon icon = statusNotifierIcon(look);
        for (const int pixels : {22, 48}) {
            const QImage drawn = drawnByAHostThatDoesNotRecolour(icon, pixels);
            const int symbol = readablePixels(menuBarIcon(look, Qt::black).pixmap(QSize(pixels, pixels), 1.0).toImage(),
                                              Qt::white);
            // The bounds below are symbol * 3 / 4, so a blank symbol would lower them to 0 and let
            // any picture pass.
            ASSERT_GT(symbol, pixels);
            // An icon in one flat colour cannot get through this loop: on the grey nearest to its
            // own brightness the ratio drops to about 1. The picture needs both light and dark
            // parts.
            for (int grey = 0; grey <= 255; ++grey) {
                const QColor tray(grey, grey, grey);
                SCOPED_TRACE(QStringLiteral("%1 at %2 on %3").arg(menuBarIconName(look)).arg(pixels).arg(tray.name()).toStdString());
                ASSERT_GE(readablePixels(drawn, tray), symbol * 3 / 4);
            }
            // LXQt's "ambiance" panel.
            EXPECT_GE(readablePixels(drawn, QColor("#4d4c45")), symbol * 3 / 4);
        }
    }
}

TEST(MenuBarIconTest, onAnXEmbedTrayThatGivesItsColourTheIconIsDrawnInIt) {
    const QColor foreground("#dcdcdc");
    const QImage drawn = xembedTrayIcon(menuBarIconLook(true, true), foreground).pixmap(QSize(22, 22), 1.0).toImage();
    int covered = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Edge pixels are partly transparent, and their colour can lose precision when it is
            // read back from stored alpha, so only fully opaque pixels are compared.
            if (pixel.alpha() < 255) continue;
            ++covered;
            EXPECT_EQ(pixel.rgb(), foreground.rgb()) << x << "," << y;
        }
    EXPECT_GT(covered, 20);
}

TEST(MenuBarIconTest, theTraysColourIsReadOnlyFromAWholePropertyInRange) {
    // Twelve 16-bit channel values, three to a colour. Only the first three make up the expected
    // result, which keeps all 16 bits of each.
    const QList<quint32> colours{0xdcdc, 0x8080, 0x0000, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0};
    EXPECT_EQ(trayForegroundFromColors(colours), QColor::fromRgba64(0xdcdc, 0x8080, 0x0000));
    struct Case {
        const char* name;
        QList<quint32> values;
    };
    // The rows sit just past each limit: 11 and 13 values instead of 12, and 0x10000, one above
    // the largest 16-bit value. Each list is refused as a whole.
    const Case refused[] = {
        {"none", {}},
        {"short", colours.mid(0, 11)},
        {"long", colours + QList<quint32>{0}},
        {"out of range", QList<quint32>{0x10000} + colours.mid(1)},
    };
    for (const Case& c : refused) EXPECT_EQ(trayForegroundFromColors(c.values), std::nullopt) << c.name;
}

TEST(DisplayRequirementTest, explainsAMissingDisplayInOneSentence) {
    struct Case {
        QStringList variables;  // NAME=value
        std::optional<QString> expected;
    };
    const QString lead = QStringLiteral("Kiv Control needs a graphical desktop: no display was found ");
    // An empty DISPLAY counts as unset. A named platform narrows the question to its own variable,
    // so WAYLAND_DISPLAY does not help xcb, while the list wayland;xcb is satisfied by DISPLAY
    // alone. The offscreen and vnc platforms need neither variable, even with options after a
    // colon.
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
        // Splits at the first equals sign only, so QT_QPA_PLATFORM=vnc:size=800x600 keeps the
        // whole value vnc:size=800x600.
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
    // The rows expect xcb when both display variables have a value, QT_QPA_PLATFORM is unset or
    // empty, and neither -platform nor --platform is among the arguments.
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
