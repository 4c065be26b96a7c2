// Drawing the provider's mark for the pet.
#include "pet/views/pet_provider_glyph.h"

#include <QPainter>
#include <cmath>

#include "design/kiv_brand.h"
#include "design/kiv_icon_registry.h"
#include "design/kiv_palette.h"

QColor petProviderTint(const QString& provider) {
    if (provider == QLatin1String("codex")) return KivRgba{0.10, 0.55, 0.48}.toQColor();
    if (provider == QLatin1String("cursor")) return KivRgba{0.42, 0.38, 0.86}.toQColor();
    return KivRgba{0.78, 0.45, 0.22}.toQColor();
}

PetProviderGlyph::PetProviderGlyph(const PetProvider::Mark& mark, const QColor& tint, const PetSize& size,
                                   QWidget* parent)
    : QWidget(parent),
      mark_(mark),
      tint_(tint),
      // A symbol is drawn at its type size, an asset fitted into a square of T(11).
      artwork_(mark.kind == PetProvider::Mark::Kind::symbol ? size.typeSize(10) : size.typeSize(11)) {
    // The width drops the fraction, so a type size of 13.8 gives a box 13 pixels wide.
    const int box = int(size.typeSize(12));
    // Symbols and assets both get a height of at least T(11), so rows do not change height with
    // the kind of mark; rounding up keeps the glyph's last partial pixel inside the widget.
    setFixedSize(box, int(std::ceil(std::max(artwork_, size.typeSize(11)))));
}

void PetProviderGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically only: with a height of 11 and artwork of 10 the glyph starts at y 0.5,
    // while spare width stays on its right.
    const QRectF bounds(0, (height() - artwork_) / 2, artwork_, artwork_);
    // The kind decides where the name is looked up.
    if (mark_.kind == PetProvider::Mark::Kind::asset)
        KivBrand::svg(mark_.name).paint(painter, bounds, tint_);
    else
        IconRegistry::image(mark_.name).paint(painter, bounds, tint_);
}
