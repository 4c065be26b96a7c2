// Continuous-corner rounded rectangles.
#include "design/look/kiv_shapes.h"

#include <algorithm>
#include <array>

namespace {

// A corner is described in its own frame: `back` points from the corner along the edge the
// outline arrives on, `ahead` along the edge it leaves on, and a point (a, b) lies a radii back
// and b radii ahead of the corner.
struct CornerFrame {
    QPointF corner;
    QPointF back;
    QPointF ahead;
    qreal radius;

    QPointF at(qreal a, qreal b) const { return corner + back * (a * radius) + ahead * (b * radius); }
};

struct CornerCurve {
    std::array<qreal, 2> control1;
    std::array<qreal, 2> control2;
    std::array<qreal, 2> end;
};

// The widely used continuous corner: a short circular-looking middle flanked by two easing curves,
// reaching 1.5287 radii along each edge.
constexpr qreal continuousExtent = 1.52866483;
constexpr std::array<CornerCurve, 3> continuousCorner{{
    {{1.08849323, 0}, {0.86840689, 0}, {0.63149399, 0.07491100}},
    {{0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.07491176, 0.63149399}},
    {{0, 0.86840701}, {0, 1.08849299}, {0, continuousExtent}},
}};

// A quarter circle as one cubic (control points 0.5523 radii from the ends' tangents).
constexpr qreal circularExtent = 1;
constexpr qreal kappa = 0.55228475;
constexpr std::array<CornerCurve, 1> circularCorner{{
    {{1 - kappa, 0}, {0, 1 - kappa}, {0, 1}},
}};

template <std::size_t N>
void traceCorner(QPainterPath &path, const CornerFrame &frame, const std::array<CornerCurve, N> &curves)
{
    for (const CornerCurve &curve : curves) {
        path.cubicTo(frame.at(curve.control1[0], curve.control1[1]),
                     frame.at(curve.control2[0], curve.control2[1]), frame.at(curve.end[0], curve.end[1]));
    }
}

template <std::size_t N>
void traceOutline(QPainterPath &path, const QRectF &rect, qreal radius, qreal extent,
                  const std::array<CornerCurve, N> &curves)
{
    const qreal reach = extent * radius;
    const std::array<CornerFrame, 4> corners{{
        {rect.topLeft(), {1, 0}, {0, 1}, radius},
        {rect.bottomLeft(), {0, -1}, {1, 0}, radius},
        {rect.bottomRight(), {-1, 0}, {0, -1}, radius},
        {rect.topRight(), {0, 1}, {-1, 0}, radius},
    }};
    path.moveTo(rect.right() - reach, rect.top());
    for (const CornerFrame &frame : corners) {
        path.lineTo(frame.at(extent, 0));
        traceCorner(path, frame, curves);
    }
    path.closeSubpath();
}

} // namespace

void kivAddContinuousRoundedRect(QPainterPath &path, const QRectF &rect, qreal radius)
{
    const qreal halfShorterSide = std::min(rect.width(), rect.height()) / 2;
    const qreal safeRadius = std::max<qreal>(radius, 0);
    if (safeRadius * continuousExtent <= halfShorterSide) {
        traceOutline(path, rect, safeRadius, continuousExtent, continuousCorner);
    } else {
        traceOutline(path, rect, std::min(safeRadius, halfShorterSide), circularExtent, circularCorner);
    }
}

QPainterPath kivContinuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    kivAddContinuousRoundedRect(path, rect, radius);
    return path;
}

QPainterPath kivCapsule(const QRectF &rect)
{
    return kivContinuousRoundedRect(rect, rect.height() / 2);
}
