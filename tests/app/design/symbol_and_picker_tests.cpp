// Symbols, pickers and menus that follow the appearance they are drawn in: a glyph built in a
// light window and moved into a dark one is drawn in the dark secondary colour, the picker draws
// the field's card colour and the window's text colour in either appearance, and the menu its
// card, its wash under the pointed item and the checkmark of the chosen one.
#include "design/buttons/kiv_menu.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/fields/kiv_combo_box.h"
#include "design/look/kiv_palette.h"

#include <QFontMetricsF>
#include <QAction>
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

TEST(KivMenuTest, DrawsTheCardTheWashUnderThePointerAndTheCheckmarkInEitherAppearance)
{
    for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark}) {
        KivMenu menu;
        menu.setPalette(kivQtPalette(appearance));
        QAction *walk = menu.addAction(QStringLiteral("Walk"));
        walk->setCheckable(true);
        walk->setChecked(true);
        QAction *sit = menu.addAction(QStringLiteral("Sit"));
        sit->setCheckable(true);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Hide"));
        menu.resize(menu.sizeHint());
        menu.setActiveAction(sit);
        const QImage image = menu.grab().toImage();
        const auto at = [&image, &menu](const QPoint &point) {
            return image.pixelColor(point * image.width() / menu.width()).rgb();
        };
        const QRgb card = KivPalette::card.resolved(appearance).rgb();
        EXPECT_EQ(menu.actionGeometry(walk).height(), KivMenu::itemHeight);
        EXPECT_EQ(at({menu.width() / 2, menu.height() - 2}), card) << "the margin under the items";
        const QRect pointed = menu.actionGeometry(sit);
        EXPECT_NE(at({pointed.left() + 3, pointed.center().y()}), card) << "the wash under the pointed item";
        EXPECT_EQ(at({menu.actionGeometry(walk).left() + 3, menu.actionGeometry(walk).center().y()}), card);
        // The chosen item's checkmark is drawn in the accent colour; the other has none.
        const auto checkmarkInk = [&](const QRect &item) {
            int inked = 0;
            for (int x = item.left(); x < item.left() + KivMenu::checkColumn; ++x)
                for (int y = item.top() + 2; y < item.bottom() - 2; ++y)
                    inked += std::abs(qGray(at({x, y})) - qGray(card)) > 40;
            return inked;
        };
        EXPECT_GT(checkmarkInk(menu.actionGeometry(walk)), 4);
        EXPECT_EQ(checkmarkInk(pointed), 0);
    }
}

} // namespace
