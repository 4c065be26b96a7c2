// Equal palettes reach the desktop's style as one palette object: the style keys the drawings it
// keeps by that object, and each window's widgets hold palette objects of their own.
#include "design/buttons/kiv_stock_controls.h"
#include "design/look/kiv_shared_palettes.h"

#include <QCommonStyle>
#include <QStyleOption>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Two palettes made apart, as two windows' widgets have them; `tint` sets their button colour.
QPalette paletteMadeApart(QColor tint) {
    QPalette palette;
    palette.setColor(QPalette::Button, tint);
    return palette;
}

// The desktop's style as the application's style sees it: what each drawing was handed.
class DrawingRecorder final : public QCommonStyle {
public:
    explicit DrawingRecorder(QList<qint64>& seen) : seen_(seen) {}
    void drawPrimitive(PrimitiveElement, const QStyleOption* option, QPainter*, const QWidget*) const override {
        seen_.append(option->palette.cacheKey());
        groups.append(option->palette.currentColorGroup());
    }
    mutable QList<QPalette::ColorGroup> groups;

private:
    QList<qint64>& seen_;
};

}  // namespace

TEST(SharedPaletteTest, EqualPalettesMadeApartAreHandedOverAsOne) {
    KivSharedPalettes palettes;
    const QPalette first = paletteMadeApart(Qt::darkGreen);
    const QPalette second = paletteMadeApart(Qt::darkGreen);
    ASSERT_NE(first.cacheKey(), second.cacheKey()) << "the two were not made apart";
    EXPECT_EQ(palettes.shared(first).cacheKey(), palettes.shared(second).cacheKey());
    EXPECT_NE(palettes.shared(paletteMadeApart(Qt::darkRed)).cacheKey(), palettes.shared(first).cacheKey());
}

TEST(SharedPaletteTest, PastItsCapacityAPaletteComesBackAsItCame) {
    KivSharedPalettes palettes;
    for (std::size_t index = 0; index < KivSharedPalettes::capacity; ++index)
        palettes.shared(paletteMadeApart(QColor::fromRgb(int(index), 0, 0)));
    const QPalette unkept = paletteMadeApart(Qt::cyan);
    EXPECT_EQ(palettes.shared(unkept).cacheKey(), unkept.cacheKey());
    const QPalette kept = paletteMadeApart(QColor::fromRgb(0, 0, 0));
    EXPECT_NE(palettes.shared(kept).cacheKey(), kept.cacheKey()) << "a palette kept before is still handed over";
}

TEST(SharedPaletteTest, TheApplicationStyleDrawsEqualPalettesAsOneAndGivesTheCallersOwnBack) {
    QList<qint64> seen;
    auto* recorder = new DrawingRecorder(seen);
    const std::unique_ptr<QStyle> style(kivStockControlsStyle(recorder));
    QStyleOption firstWindow;
    firstWindow.palette = paletteMadeApart(Qt::darkGreen);
    QStyleOption secondWindow;
    secondWindow.palette = paletteMadeApart(Qt::darkGreen);
    secondWindow.palette.setCurrentColorGroup(QPalette::Disabled);  // a disabled control's drawing
    QStyleOption otherColours;
    otherColours.palette = paletteMadeApart(Qt::darkRed);
    const qint64 secondOwn = secondWindow.palette.cacheKey();

    for (const QStyleOption* option : {&firstWindow, &secondWindow, &otherColours})
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, option, nullptr, nullptr);

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], seen[1]) << "equal palettes reached the style as two";
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_EQ(recorder->groups[1], QPalette::Disabled) << "a disabled control was drawn in another group";
    EXPECT_EQ(secondWindow.palette.cacheKey(), secondOwn) << "the caller's option kept the shared palette";
}
