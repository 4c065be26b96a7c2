// Drawing of the banner card and its symbol.
#include "panel/widgets/banner_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "design/look/kiv_shapes.h"
#include "panel/widgets/panel_widgets.h"

// Supplies the frame and the parts that the banners are assembled from. A BannerCard owns one
// horizontal row, filled through addItem() or directly through row(), and paints its fill and
// outline beneath it from the Look it was built with. The label and symbol helpers return widgets
// without a parent, which adding them to a card's layout gives them.
QFont bannerHeadlineFont() {
    QFont font = panel_type::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

BannerCard::BannerCard(Look look, QWidget* parent) : QWidget(parent), look_(look), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(look_.padding);
    row_->setSpacing(look_.spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void BannerCard::addItem(QWidget* item) {
    // Stretch 0 leaves the spare width to whatever the caller adds through row() with a stretch of
    // its own.
    row_->addWidget(item, 0, look_.centred ? Qt::AlignVCenter : Qt::AlignTop);
}

void BannerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KivAppearance appearance = kivAppearanceOf(this);
    // The pen is 1 wide and centred on the path, so the path is inset by half of that: on a card
    // 100 wide it runs from 0.5 to 99.5 and the stroke fills 0 to 100, with nothing clipped.
    const QPainterPath outline = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    painter.fillPath(outline, KivPalette::card.resolved(appearance));
    painter.strokePath(outline, QPen(look_.outline.resolved(appearance, look_.outlineOpacity), 1));
}

KivSymbolView* bannerSymbol(const QString& name, KivColor tint, double size) {
    // Rounded up to whole pixels, so a size of 12.5 gives 13.
    return new KivSymbolView(name, int(std::ceil(size)), nullptr, kivSymbolTint(tint));
}

QLabel* bannerLabel(const QFont& font, bool secondary, bool wraps) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    // Follows the palette's secondary text colour live, so both appearances read right.
    if (secondary) label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

void showBannerWhen(QWidget* banner, bool visible) {
    if (!visible)
        banner->hide();
    else if (!banner->isWindow())
        banner->show();
}
