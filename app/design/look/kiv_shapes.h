// Rounded rectangles with continuous-curvature corners: each straight edge blends into its corner
// without the jump in curvature that a circular arc has, which reads softer at small sizes.
#pragma once

#include <QPainterPath>
#include <QRectF>

// Appends the rounded rectangle as one closed sub-path, traced counter-clockwise on screen
// (along the top edge towards the left first), so that a clockwise sub-path drawn inside it
// becomes a hole under the non-zero fill rule. A radius too large for the continuous corner
// falls back to circular corners of at most half the shorter side.
void kivAddContinuousRoundedRect(QPainterPath &path, const QRectF &rect, qreal radius);
QPainterPath kivContinuousRoundedRect(const QRectF &rect, qreal radius);

// A rounded rectangle whose corner radius is half its height.
QPainterPath kivCapsule(const QRectF &rect);
