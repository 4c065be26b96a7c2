/*
 * Paints two small views from template images looked up once, at construction, when their fixed
 * size is worked out as well. Painting then only places the image and gives it a colour. The mark
 * keeps the tint it was handed, while the button asks for the secondary text colour on each paint.
 */
#include "pet/views/pet_view_parts.h"

#include <QPainter>
#include <cmath>

#include "design/kiv_brand.h"
#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"

PetProviderGlyph::PetProviderGlyph(const PetProvider::Mark& mark, QColor tint, const PetSize& size, QWidget* parent)
    : QWidget(parent),
      mark_(mark),
      image_(mark.kind == PetProvider::Mark::Kind::asset ? KivBrand::svg(mark.name) : IconRegistry::image(mark.name)),
      tint_(std::move(tint)),
      side_(mark.kind == PetProvider::Mark::Kind::asset ? size.typeSize(11) : size.typeSize(10)) {
    const int box = int(size.typeSize(12));
    // A T(10) symbol and a T(11) asset share this minimum height, so both kinds line up.
    setFixedSize(box, std::max(box, int(std::ceil(side_))));
}

void PetProviderGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, (height() - side_) / 2, side_, side_);
    image_.paint(painter, box, tint_);
}

PetSymbolButton::PetSymbolButton(const QString& symbol, double symbolSize, double padding, QWidget* parent)
    : QAbstractButton(parent),
      symbol_(symbol),
      image_(IconRegistry::image(symbol)),
      symbolSize_(symbolSize),
      padding_(padding) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Needs symbolSize_ and padding_ already set, as the hint is computed from them.
    setFixedSize(sizeHint());
}

QSize PetSymbolButton::sizeHint() const {
    // A symbol of 10.5 with padding 3 needs 16.5, so the button is 17 pixels square.
    const int side = int(std::ceil(symbolSize_ + 2 * padding_));
    return QSize(side, side);
}

void PetSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image_.paint(painter, QRectF(padding_, padding_, symbolSize_, symbolSize_), kivSecondaryTextColor(this));
}
