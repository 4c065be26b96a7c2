// The named colours in both appearances, the appearance read from Qt palettes, and the opaque
// panel window.
#include "design/drawings/kiv_window_opaquer.h"
#include "design/look/kiv_palette.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks colours that carry a light and a dark value, and how the choice between the two is made.
// A table drives the check of the resolved values; separate tests cover the finer fractions, the
// ties between colours and the scaling of opacity. The appearance is then read from a palette's
// window and text colours, first directly and then through a widget, and finally the panel colour
// is checked on a window made opaque.
struct ColorRow {
    const char *name;
    const KivColor *color;
    const char *lightHex;
    double lightAlpha;
    const char *darkHex;
    double darkAlpha;
};

const ColorRow colorTable[] = {
    {"ink", &KivPalette::ink, "#1f1712", 1, "#1f1712", 1},
    {"cream", &KivPalette::cream, "#f5f0e6", 1, "#f5f0e6", 1},
    {"gold", &KivPalette::gold, "#c9a86e", 1, "#c9a86e", 1},
    {"amber", &KivPalette::amber, "#c98045", 1, "#c98045", 1},
    {"green", &KivPalette::green, "#339457", 1, "#339457", 1},
    {"panel", &KivPalette::panel, "#f5f0e6", 1, "#17120d", 1},
    {"card", &KivPalette::card, "#ffffff", 1, "#261d16", 1},
    {"line", &KivPalette::line, "#735729", 0.2, "#c9a86e", 0.16},
    {"accent", &KivPalette::accent, "#89662d", 1, "#c9a86e", 1},
    {"danger", &KivPalette::danger, "#a54732", 1, "#e8a494", 1},
    {"muted", &KivPalette::muted, "#74726d", 1, "#bbae9a", 1},
    {"raised", &KivPalette::raised, "#eee8dd", 1, "#30271f", 1},
    {"plateInk", &KivPalette::plateInk, "#2b2117", 1, "#c9a86e", 1},
};

TEST(KivPaletteTest, EveryColourHasItsEightBitValueAndOpacityInBothAppearances)
{
    for (const ColorRow &row : colorTable) {
        SCOPED_TRACE(row.name);
        const QColor light = row.color->resolved(KivAppearance::light);
        const QColor dark = row.color->resolved(KivAppearance::dark);
        // QColor::name() gives lower-case #rrggbb without alpha, so the table's hex must be lower
        // case and opacity needs its own check.
        EXPECT_EQ(light.name().toStdString(), row.lightHex);
        EXPECT_NEAR(light.alphaF(), row.lightAlpha, 1e-4);
        EXPECT_EQ(dark.name().toStdString(), row.darkHex);
        EXPECT_NEAR(dark.alphaF(), row.darkAlpha, 1e-4);
    }
}

TEST(KivPaletteTest, ComponentsKeepTheFractionsThatDefineThem)
{
    const QColor panelDark = KivPalette::panel.resolved(KivAppearance::dark);
    // The tolerance is finer than an eight-bit step, so a colour built from its hex value would
    // fail here. For example, 0.09 × 255 rounds to 23 (0x17), but 23 / 255 is 0.0902, which is off
    // by 0.0002.
    EXPECT_NEAR(panelDark.redF(), 0.09, 1e-4);
    EXPECT_NEAR(panelDark.greenF(), 0.07, 1e-4);
    EXPECT_NEAR(panelDark.blueF(), 0.05, 1e-4);
    const QColor accentDark = KivPalette::accent.resolved(KivAppearance::dark);
    EXPECT_NEAR(accentDark.redF(), 0.788, 1e-4);
    EXPECT_NEAR(accentDark.greenF(), 0.659, 1e-4);
}

TEST(KivPaletteTest, RelationsBetweenTheValuesHold)
{
    EXPECT_EQ(KivPalette::panel.resolved(KivAppearance::light), KivPalette::cream.resolved(KivAppearance::light));
    // QColor equality includes alpha, so this ties the dark line to gold at 0.16 opacity: changing
    // gold alone in the dark appearance breaks it.
    EXPECT_EQ(KivPalette::line.resolved(KivAppearance::dark), KivPalette::gold.resolved(KivAppearance::dark, 0.16));
    EXPECT_EQ(KivPalette::plateInk.resolved(KivAppearance::dark), KivPalette::gold.resolved(KivAppearance::dark));
    EXPECT_EQ(KivPalette::card.resolved(KivAppearance::light), QColor(Qt::white));
}

TEST(KivPaletteTest, OpacityScalesTheColoursOwnOpacity)
{
    EXPECT_NEAR(KivPalette::gold.resolved(KivAppearance::light, 0.06).alphaF(), 0.06, 1e-4);
    // The argument multiplies the colour's own alpha and does not replace it: 0.2 × 0.5 = 0.1.
    EXPECT_NEAR(KivPalette::line.resolved(KivAppearance::light, 0.5).alphaF(), 0.1, 1e-4);
}

QPalette paletteWith(const QColor &window, const QColor &text)
{
    QPalette palette;
    // Without a colour group, setColor writes the active, inactive and disabled groups alike, so
    // the result does not depend on which group is read.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// The comparison is between the two colours, not against a fixed brightness, and it is strict:
// equal greys give light.
TEST(KivAppearanceTest, ReadsDarkOnlyWhenTheBackgroundIsDarkerThanTheText)
{
    EXPECT_EQ(kivAppearanceOf(paletteWith(Qt::white, Qt::black)), KivAppearance::light);
    EXPECT_EQ(kivAppearanceOf(paletteWith(QColor("#202020"), QColor("#f0f0f0"))), KivAppearance::dark);
    // A high-contrast dark theme is still dark.
    EXPECT_EQ(kivAppearanceOf(paletteWith(Qt::black, Qt::yellow)), KivAppearance::dark);
    // Neither light nor dark: the light values.
    EXPECT_EQ(kivAppearanceOf(paletteWith(Qt::gray, Qt::gray)), KivAppearance::light);
}

TEST(KivAppearanceTest, TheDesignsOwnQtPalettesReadAsTheirAppearance)
{
    EXPECT_EQ(kivAppearanceOf(kivQtPalette(KivAppearance::light)), KivAppearance::light);
    EXPECT_EQ(kivAppearanceOf(kivQtPalette(KivAppearance::dark)), KivAppearance::dark);
}

TEST(KivAppearanceTest, OneColourObjectResolvesPerWidgetAndFollowsAPaletteChange)
{
    QWidget window;
    window.setPalette(kivQtPalette(KivAppearance::light));
    QWidget child(&window);
    EXPECT_EQ(KivPalette::panel.resolved(&child), KivPalette::panel.resolved(KivAppearance::light));
    // Only the window's palette changes. The child has none of its own and inherits the new one,
    // so the same colour object must look at the widget's palette on every call and not keep an
    // earlier answer.
    window.setPalette(kivQtPalette(KivAppearance::dark));
    EXPECT_EQ(KivPalette::panel.resolved(&child), KivPalette::panel.resolved(KivAppearance::dark));
}

TEST(WindowOpaquerTest, PaintsTheWindowHoldingTheWidgetOpaqueInThePanelColour)
{
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    QWidget content(&window);
    WindowOpaquer::apply(&content);
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.autoFillBackground());
    // The expected appearance comes from the application's default palette, so the test holds on a
    // light or a dark desktop.
    const KivAppearance appearance = kivAppearanceOf(QPalette());
    EXPECT_EQ(window.palette().color(QPalette::Window), KivPalette::panel.resolved(appearance));
    // Applying again installs no second opaquer.
    WindowOpaquer::apply(&window);
    // The first call was given the child and the second the window itself, yet both must lead to
    // the same opaquer. Being found here also shows that it sits below the window in the object
    // tree, so Qt deletes it with the window.
    EXPECT_EQ(window.findChildren<WindowOpaquer *>().size(), 1);
}

TEST(WindowOpaquerTest, NoWidgetChangesNothing)
{
    // Passing means the call returns normally, as there is no widget to inspect afterwards.
    WindowOpaquer::apply(nullptr);
}

} // namespace
