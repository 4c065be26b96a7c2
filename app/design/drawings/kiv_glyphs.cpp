// The glyph and mark geometry, in grid units.
#include "design/drawings/kiv_glyphs.h"

#include "design/look/kiv_shapes.h"

#include <QPolygonF>

#include <algorithm>
#include <initializer_list>

namespace {

// Maps grid units to points: a grid of `units` squares whose origin is placed by the caller.
class Grid {
public:
    Grid(QPointF origin, qreal unit) : origin_(origin), unit_(unit) {}

    // The origin is in points and the unit is points per square: with origin (10, 0) and unit 2,
    // the grid position (3, 4) lands on (16, 8).
    QPointF at(qreal a, qreal b) const { return origin_ + QPointF(a * unit_, b * unit_); }
    QRectF rect(qreal a, qreal b, qreal width, qreal height) const
    {
        return {at(a, b), QSizeF(width * unit_, height * unit_)};
    }

    void roundedRect(QPainterPath &path, qreal a, qreal b, qreal width, qreal height, qreal radius) const
    {
        // The radius is scaled along with the rectangle, so corners keep their shape at any size.
        kivAddContinuousRoundedRect(path, rect(a, b, width, height), radius * unit_);
    }
    void circle(QPainterPath &path, qreal centreA, qreal centreB, qreal radius) const
    {
        // Turns centre and radius into a bounding box: centre (5, 3.4) with radius 1.4 gives a 2.8
        // square from (3.6, 2). The ellipse is a closed sub-path of its own.
        path.addEllipse(rect(centreA - radius, centreB - radius, 2 * radius, 2 * radius));
    }
    void polyline(QPainterPath &path, std::initializer_list<QPointF> points) const
    {
        // The list must hold at least one point, as the first is read unchecked. It starts a new
        // sub-path, so nothing joins it to what was drawn before.
        auto point = points.begin();
        path.moveTo(at(point->x(), point->y()));
        for (++point; point != points.end(); ++point) {
            path.lineTo(at(point->x(), point->y()));
        }
    }
    void polygon(QPainterPath &path, std::initializer_list<QPointF> points) const
    {
        polyline(path, points);
        path.closeSubpath();
    }
    void quadTo(QPainterPath &path, qreal controlA, qreal controlB, qreal endA, qreal endB) const
    {
        // Continues from the path's current position, so the caller has to move there first.
        path.quadTo(at(controlA, controlB), at(endA, endB));
    }

private:
    QPointF origin_;
    qreal unit_;
};

Grid centredGrid(const QRectF &rect, qreal units)
{
    // The shorter side sets the unit, so the drawing stays square. A 40-by-20 rectangle with 20
    // units gets unit 1, and the origin moves 10 to the right.
    const qreal unit = std::min(rect.width(), rect.height()) / units;
    const QPointF origin(rect.x() + (rect.width() - units * unit) / 2, rect.y() + (rect.height() - units * unit) / 2);
    return {origin, unit};
}

Grid cornerGrid(const QRectF &rect, qreal units)
{
    // Spare room stays at the right or the bottom: a 40-by-20 rectangle with 10 units gets unit 2
    // and leaves the right half empty.
    return {rect.topLeft(), std::min(rect.width(), rect.height()) / units};
}

void speakersBars(QPainterPath &path, const Grid &grid)
{
    struct Bar {
        qreal x;
        qreal halfLength;
    };
    // Each bar is its own sub-path, drawn from top to bottom and in order from left to right,
    // centred on y = 10. The one at x = 10 runs from 3.4 to 16.6.
    for (const Bar bar : {Bar{4, 2.5}, Bar{7, 4.6}, Bar{10, 6.6}, Bar{13, 3.6}, Bar{16, 1.6}}) {
        grid.polyline(path, {{bar.x, 10 - bar.halfLength}, {bar.x, 10 + bar.halfLength}});
    }
}

void memoriesSparkle(QPainterPath &path, const Grid &grid)
{
    // Four curves run clockwise from the top tip back to it. Their control points lie near the
    // centre (10, 10), which bends the sides inwards and leaves pointed tips.
    path.moveTo(grid.at(10, 3.4));
    grid.quadTo(path, 11.3, 8.7, 16.6, 10);
    grid.quadTo(path, 11.3, 11.3, 10, 16.6);
    grid.quadTo(path, 8.7, 11.3, 3.4, 10);
    grid.quadTo(path, 8.7, 8.7, 10, 3.4);
}

void threadsBranch(QPainterPath &path, const Grid &grid)
{
    // One unbroken line runs from the upper node to the lower one, and the circles follow as
    // separate sub-paths. It starts at y = 4.8, just where the upper circle ends (3.4 + 1.4).
    path.moveTo(grid.at(5, 4.8));
    path.lineTo(grid.at(5, 8));
    grid.quadTo(path, 5, 10, 8, 10);
    path.lineTo(grid.at(12, 10));
    grid.quadTo(path, 15, 10, 15, 12);
    path.lineTo(grid.at(15, 15));
    grid.circle(path, 5, 3.4, 1.4);
    grid.circle(path, 15, 16.6, 1.4);
}

} // namespace

QPainterPath SectionGlyph::path(const QRectF &rect) const
{
    const Grid grid = centredGrid(rect, 20);
    QPainterPath path;
    // There is no default case: a value outside those listed gives an empty path.
    switch (section_) {
    case ActivitySection::messages:
        grid.roundedRect(path, 3, 4, 14, 9.5, 2.5);
        // The tail starts and ends at y = 13.5, the bubble's bottom edge (4 + 9.5), so it hangs
        // from the outline.
        grid.polyline(path, {{6.6, 13.5}, {4.4, 16.6}, {4.4, 13.5}});
        break;
    case ActivitySection::speakers:
        speakersBars(path, grid);
        break;
    case ActivitySection::meetings:
        grid.roundedRect(path, 3, 4.5, 14, 12, 2);
        // Runs from edge to edge of the frame (3 to 3 + 14); the two short strokes after it cross
        // the top edge at 4.5.
        grid.polyline(path, {{3, 8.6}, {17, 8.6}});
        grid.polyline(path, {{7, 3}, {7, 6}});
        grid.polyline(path, {{13, 3}, {13, 6}});
        break;
    case ActivitySection::memories:
        memoriesSparkle(path, grid);
        break;
    case ActivitySection::threads:
        threadsBranch(path, grid);
        break;
    case ActivitySection::sessions:
        grid.roundedRect(path, 2.8, 4, 14.4, 12, 2);
        grid.polyline(path, {{6, 8.6}, {8.5, 10.8}, {6, 13}});
        grid.polyline(path, {{10.6, 13}, {14.2, 13}});
        break;
    case ActivitySection::tasks:
        grid.roundedRect(path, 4, 3.2, 12, 13.6, 1.6);
        grid.polyline(path, {{6.4, 7.2}, {8.2, 9.2}, {13.4, 5.6}});
        grid.polyline(path, {{6.4, 12.4}, {13.6, 12.4}});
        break;
    }
    return path;
}

QPainterPath AttachmentMark::path(const QRectF &rect) const
{
    const Grid grid = cornerGrid(rect, 10);
    QPainterPath path;
    if (category_ == QLatin1String("video")) {
        grid.roundedRect(path, 1.9, 3.2, 4.6, 3.9, 0.9);
        // Starts at x = 7, half a unit clear of the body's right edge (1.9 + 4.6 = 6.5), so the
        // two filled shapes stay apart.
        grid.polygon(path, {{7, 4.4}, {8.4, 3.3}, {8.4, 7}, {7, 5.9}});
    } else if (category_ == QLatin1String("photo")) {
        // The triangle runs clockwise inside a counter-clockwise frame, so it shows as a hole.
        grid.roundedRect(path, 1.7, 2.6, 6.6, 5.2, 1);
        grid.polygon(path, {{2.5, 7}, {4.3, 4.9}, {6.1, 7}});
    } else if (category_ == QLatin1String("document")) {
        // The slanted edge from (6, 2.2) to (7.6, 3.8) cuts off the top-right corner.
        grid.polygon(path, {{2.6, 2.2}, {6, 2.2}, {7.6, 3.8}, {7.6, 7.8}, {2.6, 7.8}});
    } else {
        grid.roundedRect(path, 1.6, 1.6, 5, 5, 1);
        grid.roundedRect(path, 3.2, 3.2, 2.2, 2.2, 0.6);
        // Overlaps the first square between 3.9 and 6.6 on both axes. Both run in the same
        // direction, so the non-zero rule keeps the overlap filled.
        grid.roundedRect(path, 3.9, 3.9, 5, 5, 1);
    }
    return path;
}
