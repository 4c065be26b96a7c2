// Hard edges for a window cut to its pixels.
#include "pet/views/outline/pet_shaped_edges.h"

void petHardenEdges(QImage& drawing) {
    if (drawing.format() != QImage::Format_ARGB32_Premultiplied)
        drawing = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A quarter: the faint outer pixels of a curve go, and a view drawn at a lowered opacity
    // (a disabled pill, at 45 %) stays.
    constexpr int keptFrom = 64;
    for (int y = 0; y < drawing.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawing.scanLine(y));
        for (int x = 0; x < drawing.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0 || alpha == 255) continue;
            line[x] = alpha < keptFrom ? 0u : (qUnpremultiply(line[x]) | 0xff000000u);
        }
    }
}
