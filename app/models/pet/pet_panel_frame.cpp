/*
 * Turns a wanted panel rectangle into one that lies on a screen. positioned builds the rectangle
 * from a corner and a size and hands it to clamped, which moves a frame that lies on no screen,
 * chooses a target screen, and then shrinks and shifts the frame into it. With no screens the
 * frame comes back as given.
 */
#include "models/pet/pet_panel_frame.h"

namespace PetPanelFrame {
namespace {

// Open rectangles: touching edges do not count as overlapping, as on the desktop's screens.
bool panelOverlaps(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

QRectF positioned(QSizeF size, QPointF anchor, const QList<QRectF>& screens) {
    return clamped(QRectF(anchor, size), screens);
}

QRectF clamped(QRectF frame, const QList<QRectF>& screens) {
    if (screens.isEmpty()) return frame;
    QRectF largest = screens.first();
    for (const QRectF& screen : screens)
        if (screen.width() * screen.height() > largest.width() * largest.height()) largest = screen;

    // Reads frame by reference, so the second call below sees the moved frame. With several
    // overlapping screens the first in the list wins, not the one covered most.
    auto overlapping = [&]() -> const QRectF* {
        for (const QRectF& screen : screens)
            if (panelOverlaps(screen, frame)) return &screen;
        return nullptr;
    };
    // On a 1440-wide screen at (0, 0), a panel 400 wide goes to x 1440 - 400 - 20 = 1020 and y 28.
    if (!overlapping()) frame.moveTo(largest.right() - frame.width() - rightInset, largest.top() + bottomInset);
    const QRectF* found = overlapping();
    const QRectF target = found ? *found : largest;

    // Sizes shrink before the moves: a frame larger than the target could not satisfy both
    // opposite edges, and the later move would push it past the earlier one.
    if (frame.height() > target.height()) frame.setHeight(target.height());
    if (frame.width() > target.width()) frame.setWidth(target.width());
    if (frame.top() < target.top()) frame.moveTop(target.top());
    if (frame.bottom() > target.bottom()) frame.moveTop(target.bottom() - frame.height());
    if (frame.left() < target.left()) frame.moveLeft(target.left());
    if (frame.right() > target.right()) frame.moveLeft(target.right() - frame.width());
    return frame;
}

}  // namespace PetPanelFrame
