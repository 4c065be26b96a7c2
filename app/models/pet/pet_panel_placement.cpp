/*
 * Pure geometry for the pet panel, with no state between calls. Sizes combine a scaled design
 * length with a measured one, and the larger or the sum wins. Positions are worked out in y-up
 * rectangles, and flipped converts them to and from Qt's screen coordinates.
 */
#include "models/pet/pet_panel_placement.h"

#include <algorithm>

namespace PetPanelPlacement {

QRectF flipped(const QRectF& frame, double primaryBottomEdge) {
    // With the edge at 900, a frame at y 28 and 200 high lands at 672, and flipping that again
    // gives 28.
    return QRectF(frame.x(), primaryBottomEdge - frame.y() - frame.height(), frame.width(), frame.height());
}

QRectF firstPlacement(const QRectF& frame, const std::optional<QRectF>& mainVisibleFrame) {
    if (frame.topLeft() != QPointF(0, 0) || !mainVisibleFrame) return frame;
    // In y-up rectangles top() is the bottom edge.
    QRectF placed = frame;
    // The inset runs to the panel's left edge, not its right: a right edge at 1440 gives x 1160
    // whatever the width.
    placed.moveTo(mainVisibleFrame->right() - firstPlacementRightInset, mainVisibleFrame->top() + firstPlacementLift);
    return placed;
}

double width(const PetSize& size, const QSizeF& viewport) {
    return std::max(size.length(minimumRootWidth), viewport.width() + size.length(viewportSideRoom));
}

double height(const PetSize& size, double fittingHeight) {
    return std::max(fittingHeight, size.length(minimumHeight));
}

QSizeF reservedChrome(const PetSize& size) {
    return QSizeF(size.length(reservedChromeWidth), size.length(reservedChromeHeight));
}

QPointF restingCorner(const std::optional<QPointF>& anchor, const QRectF& frame) {
    return anchor ? *anchor : frame.topLeft();
}

}  // namespace PetPanelPlacement
