// Cutting the pet's window to what it draws.
#include "pet/panel/pet_window_shape.h"

#include <QBitmap>
#include <QWidget>

#include "pet/panel/pet_outline_taker.h"
#include "pet/views/outline/pet_window_outline.h"

QRegion petWindowShape(const QImage& drawn, bool compositorRuns) {
    if (compositorRuns || drawn.isNull()) return {};
    // Premultiplying keeps a pixel's alpha, so a drawing in either form is read as it is.
    const QImage argb = drawn.format() == QImage::Format_ARGB32_Premultiplied || drawn.format() == QImage::Format_ARGB32
                            ? drawn
                            : drawn.convertToFormat(QImage::Format_ARGB32);
    // A set bit of a mono bitmap is a pixel of the region.
    const int width = argb.width();
    const int height = argb.height();
    QImage bits(argb.size(), QImage::Format_MonoLSB);
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = bits.scanLine(y);
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) > 0) out[x >> 3] |= uchar(1u << (x & 7));
    }
    return QRegion(QBitmap::fromImage(bits));
}

namespace {

// The area to draw again for one rectangle of a repaint.
QRect petShapeRedrawAreaOf(const QWidget& window, const QRect& damage) {
    const QWidget* holder = &window;
    QPoint origin;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (QObject* object : holder->children()) {
            if (!object->isWidgetType()) continue;
            const auto* child = static_cast<const QWidget*>(object);
            // The outline taker draws nothing of the pet. Other layers that take no input (the
            // figure itself) do: passing over them took the whole of their parent, the ledger's
            // breath in it, for every frame of the figure.
            if (!child->isVisible() || child->isWindow() || dynamic_cast<const PetOutlineTaker*>(child)) continue;
            const QRect frame = child->geometry().translated(origin);
            if (!frame.contains(damage)) continue;
            holder = child;
            origin = frame.topLeft();
            deeper = true;
            break;
        }
    }
    if (holder == &window) return window.rect();
    if (keepsPetWindowOutline(*holder)) return {};
    return QRect(origin, holder->size()) & window.rect();
}

}  // namespace

QRect petShapeRedrawArea(const QWidget& window, const QRegion& damage) {
    QRect area;
    for (const QRect& part : damage) area |= petShapeRedrawAreaOf(window, part);
    return area;
}

QRegion PetOutlineMemory::outline(const QImage& drawn) {
    const QImage pixels = drawn.format() == QImage::Format_ARGB32_Premultiplied
                              ? drawn
                              : drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The size seeds the hash, so that the same bytes in another shape are another drawing. Only
    // the drawing's own pixels count: a drawing read in place from the window's backing store has
    // rows as long as the window's, which would make what is drawn beside it part of the key.
    size_t key = qHashMulti(0, pixels.width(), pixels.height());
    const size_t rowBytes = size_t(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) key = qHashBits(pixels.constScanLine(y), rowBytes, key);
    if (const auto known = outlines_.constFind(key); known != outlines_.cend()) return *known;
    if (outlines_.size() >= capacity) outlines_.clear();
    return *outlines_.insert(key, petWindowShape(pixels, false));
}

QRegion petWindowShapeUpdated(const QRegion& previous, const QRect& area, const QImage& drawnArea,
                              PetOutlineMemory& outlines) {
    return previous.subtracted(QRegion(area)).united(outlines.outline(drawnArea).translated(area.topLeft()));
}
