#pragma once
// Where the floating pet panel may stand: on a screen, and back in the bottom-right corner of the
// largest screen when it lies on none. Rectangles have y growing upward (top() is the bottom edge,
// bottom() the top edge in QRectF's naming), as the presenter converts them.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace PetPanelFrame {

constexpr double rightInset = 20;
constexpr double bottomInset = 28;

// The panel grows up and to the right from its resting bottom-left corner, unless it must move.
QRectF positioned(QSizeF size, QPointF anchor, const QList<QRectF>& screens);
QRectF clamped(QRectF frame, const QList<QRectF>& screens);

}  // namespace PetPanelFrame
