/*
 * Measures ticker text in a chosen face and derives from its width whether it scrolls and for how
 * long. Both answers go through width, so they agree on the same figure.
 */
#include "pet/views/rows/pet_ticker.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "design/look/kiv_type.h"

namespace PetTicker {

QFont measuringFont(Face face, double size) {
    const QFont carried = face == Face::mono ? KivType::mono(size) : KivType::body(size);
    if (QFontDatabase::hasFamily(face == Face::mono ? KivType::monoFamily : KivType::bodyFamily)) return carried;
    QFont fallback = QFontDatabase::systemFont(face == Face::mono ? QFontDatabase::FixedFont
                                                                  : QFontDatabase::GeneralFont);
    // Keeps the carried font's point size, so a fallback changes the family and weight but not the
    // scale.
    fallback.setPointSizeF(carried.pointSizeF());
    fallback.setWeight(face == Face::mono ? QFont::Bold : QFont::DemiBold);
    return fallback;
}

double width(const QString& text, double fontSize, Face face) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Ten ASCII characters at size 12 give 10 * 12 * 0.6 = 72.
    if (face == Face::mono && ascii) return double(text.size()) * fontSize * advanceRatio;
    return measuredWidth(text, fontSize, face);
}

double measuredWidth(const QString& text, double fontSize, Face face) {
    return std::ceil(QFontMetricsF(measuringFont(face, fontSize)).horizontalAdvance(text));
}

bool scrolls(const QString& text, double fontSize, double container, Face face) {
    // Text exactly as wide as the container stays still, and a container of zero width never
    // scrolls.
    return container > 0 && container < width(text, fontSize, face);
}

double loopDuration(const QString& text, double fontSize, Face face) {
    // One loop covers the text and the gap: a width of 72 gives (72 + 30) / 26, about 3.9 seconds.
    return std::max(1.0, (width(text, fontSize, face) + gap) / speed);
}

}  // namespace PetTicker
