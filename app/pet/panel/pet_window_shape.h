#pragma once
// The pet's window on a desktop without a compositing manager: its see-through parts would show
// black there, so the window is cut to the pixels it draws. With a compositor it keeps no shape.

#include <QHash>
#include <QImage>
#include <QRegion>

class QWidget;

// The pixels of `drawn` that are not fully transparent; an empty region (no shape) when a
// compositor runs.
QRegion petWindowShape(const QImage& drawn, bool compositorRuns);

// The part of `window` to draw again when `damage` (in its coordinates) was repainted, each of its
// rectangles on its own (one repaint may carry a frame of the sprite and a breath of the ledger):
// the frame of the innermost visible widget holding all of the rectangle, since a widget draws
// only inside itself. The damage alone would miss a figure that grew past the outline it had; the
// whole window when no single widget below the window holds the rectangle; nothing when that
// widget keeps the window's outline (pet/views/pet_window_outline.h).
QRect petShapeRedrawArea(const QWidget& window, const QRegion& damage);

// Outlines of drawings already seen, found by their pixels: the sprite's frames come round again
// and again, and finding a drawing in memory costs far less than reading an outline from it. It
// keeps at most `capacity` outlines and forgets them all when full.
class PetOutlineMemory {
public:
    static constexpr int capacity = 64;
    // petWindowShape of `drawn` without a compositor.
    QRegion outline(const QImage& drawn);
    int size() const { return int(outlines_.size()); }

private:
    QHash<size_t, QRegion> outlines_;
};

// `previous` with the part inside `area` replaced by the pixels of `drawnArea` (the window's
// drawing of just that area) that are not fully transparent.
QRegion petWindowShapeUpdated(const QRegion& previous, const QRect& area, const QImage& drawnArea,
                              PetOutlineMemory& outlines);
