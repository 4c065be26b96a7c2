// Cutting the pet's window to what it draws.
#include "pet/panel/pet_window_shape.h"

#include <QBitmap>

QRegion petWindowShape(const QImage& drawn, bool compositorRuns) {
    if (compositorRuns || drawn.isNull()) return {};
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    // A set bit of a mono bitmap is a pixel of the region.
    QImage bits(argb.size(), QImage::Format_MonoLSB);
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) > 0) bits.setPixel(x, y, 1);
    }
    return QRegion(QBitmap::fromImage(bits));
}
