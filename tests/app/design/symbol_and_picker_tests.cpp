// Symbols and pickers that follow the appearance they are drawn in: a glyph built in a light
// window and moved into a dark one is drawn in the dark secondary colour, and the picker draws the
// field's card colour and the window's text colour in either appearance.
#include "design/kiv_combo_box.h"
#include "design/kiv_palette.h"
#include "design/kiv_symbol_view.h"

#include <QFontMetricsF>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The brightest pixel the widget draws itself (no window background), as a lightness from 0 to 255.
int symbolTestBrightest(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128) brightest = std::max(brightest, pixel.lightness());
        }
    return brightest;
}

// A window of the appearance, the widget in it.
std::unique_ptr<QWidget> symbolTestWindow(KivAppearance appearance, QWidget *content)
{
    auto window = std::make_unique<QWidget>();
    window->setPalette(kivQtPalette(appearance));
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(content);
    window->resize(200, 60);
    return window;
}

TEST(KivSymbolViewTest, TakesTheColourOfTheWindowItIsDrawnIn)
{
    auto *symbol = new KivSymbolView(QStringLiteral("chevron.right"), 16);
    std::unique_ptr<QWidget> light = symbolTestWindow(KivAppearance::light, symbol);
    const int onLight = symbolTestBrightest(symbol);
    std::unique_ptr<QWidget> dark = symbolTestWindow(KivAppearance::dark, new QWidget);
    symbol->setParent(dark.get());
    dark->layout()->addWidget(symbol);
    const int onDark = symbolTestBrightest(symbol);
    EXPECT_GT(onDark, onLight + 60);
    EXPECT_GT(onDark, 140);
}

TEST(KivSymbolToolButtonTest, IsOnlyItsSymbolAndClicks)
{
    KivSymbolToolButton button(QStringLiteral("xmark.circle.fill"), 14);
    EXPECT_EQ(button.size(), QSize(14, 14));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    int clicks = 0;
    QObject::connect(&button, &QToolButton::clicked, [&clicks] { ++clicks; });
    button.click();
    EXPECT_EQ(clicks, 1);
}

TEST(KivComboBoxTest, DrawsTheFieldLookInEitherAppearance)
{
    for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark}) {
        auto *picker = new KivComboBox;
        picker->addItems({QStringLiteral("All domains"), QStringLiteral("Work")});
        std::unique_ptr<QWidget> window = symbolTestWindow(appearance, picker);
        picker->resize(picker->sizeHint());
        const QImage image = picker->grab().toImage();
        // Inside the border, left of the text: the card colour.
        EXPECT_EQ(image.pixelColor(4, image.height() / 2).rgb(), KivPalette::card.resolved(appearance).rgb());
        // The text is as dark (light) as the window's text, far from the card behind it.
        const int cardLightness = KivPalette::card.resolved(appearance).lightness();
        const int textLightness = kivQtPalette(appearance).color(QPalette::WindowText).lightness();
        int closest = 255;
        for (int x = KivComboBox::horizontalPadding; x < image.width() / 2; ++x)
            closest = std::min(closest, std::abs(image.pixelColor(x, image.height() / 2).lightness() - textLightness));
        EXPECT_LT(closest, std::abs(cardLightness - textLightness) / 3);
        // The longest item fits without eliding, and a crowded row does not squeeze it.
        const int textRoom = picker->sizeHint().width() - 2 * KivComboBox::horizontalPadding -
                             KivComboBox::chevronGap - KivComboBox::chevronSide;
        const QFontMetricsF metrics(picker->font());
        EXPECT_EQ(metrics.elidedText(QStringLiteral("All domains"), Qt::ElideRight, textRoom), "All domains");
        EXPECT_EQ(picker->minimumSizeHint(), picker->sizeHint());
    }
}

} // namespace
