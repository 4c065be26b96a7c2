// The section glyphs and attachment marks: their exact points in grid units, the grid's scale
// and placement, and the directions that make holes under the non-zero fill.
#include "design/drawings/kiv_glyphs.h"
#include "design/look/kiv_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One sub-path of a path: its on-curve points (move, line and curve ends) and its bounds.
struct SubPath {
    QList<QPointF> points;
    // The extent of the drawn curves, not of their control points.
    QRectF bounds;
};

// Splits a path at its move elements. The bounds of a sub-path are known only once it has ended,
// so they are filled in when the next one starts and, for the last one, after the loop. An empty
// path gives an empty list.
QList<SubPath> subPaths(const QPainterPath &path)
{
    QList<SubPath> result;
    QPainterPath current;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (!result.isEmpty()) {
                result.last().bounds = current.boundingRect();
            }
            result.append(SubPath{});
            current = QPainterPath(element);
            result.last().points.append(element);
            break;
        case QPainterPath::LineToElement:
            current.lineTo(element);
            result.last().points.append(element);
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point, then the second
            // control point and the end point as data elements. Only the end, at index + 2, lies
            // on the curve, so it alone is recorded.
            current.cubicTo(element, path.elementAt(index + 1), path.elementAt(index + 2));
            result.last().points.append(path.elementAt(index + 2));
            // Steps over the two data elements; the loop's own increment then reaches the next
            // command.
            index += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (!result.isEmpty()) {
        result.last().bounds = current.boundingRect();
    }
    return result;
}

void expectPoints(const QList<QPointF> &actual, const QList<QPointF> &expected)
{
    // Fatal, so that at() below stays in range. It leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        EXPECT_NEAR(actual.at(index).x(), expected.at(index).x(), 1e-9) << "point " << index;
        EXPECT_NEAR(actual.at(index).y(), expected.at(index).y(), 1e-9) << "point " << index;
    }
}

void expectBounds(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-6);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// With this rectangle the scale is 1 and the offset 0, so the section glyphs' path coordinates
// equal their grid units.
const QRectF unitGrid(0, 0, 20, 20);

TEST(SectionGlyphTest, SpeakersAreFiveBarsFromTopToBottomLeftToRight)
{
    const QList<SubPath> bars = subPaths(SectionGlyph(ActivitySection::speakers).path(unitGrid));
    ASSERT_EQ(bars.size(), 5);
    // Every bar is centred on y = 10: its two ends add up to 20, as in 5.4 + 14.6.
    const QList<QList<QPointF>> expected{{{4, 7.5}, {4, 12.5}},
                                         {{7, 5.4}, {7, 14.6}},
                                         {{10, 3.4}, {10, 16.6}},
                                         {{13, 6.4}, {13, 13.6}},
                                         {{16, 8.4}, {16, 11.6}}};
    for (qsizetype index = 0; index < bars.size(); ++index) {
        expectPoints(bars.at(index).points, expected.at(index));
    }
}

TEST(SectionGlyphTest, OpenSubPathsRunInTheirDrawingOrder)
{
    // The frame is compared by its bounds because its rounded corners add curve points. The open
    // strokes are compared point by point, which also fixes their direction.
    struct Case {
        ActivitySection section;
        qsizetype subPathCount;
        QRectF frame; // the first sub-path, a rounded rectangle
        QList<QList<QPointF>> strokes; // the sub-paths after it
    };
    const Case cases[] = {
        {ActivitySection::messages, 2, {3, 4, 14, 9.5}, {{{6.6, 13.5}, {4.4, 16.6}, {4.4, 13.5}}}},
        {ActivitySection::meetings, 4, {3, 4.5, 14, 12}, {{{3, 8.6}, {17, 8.6}}, {{7, 3}, {7, 6}}, {{13, 3}, {13, 6}}}},
        {ActivitySection::sessions, 3, {2.8, 4, 14.4, 12}, {{{6, 8.6}, {8.5, 10.8}, {6, 13}}, {{10.6, 13}, {14.2, 13}}}},
        {ActivitySection::tasks, 3, {4, 3.2, 12, 13.6}, {{{6.4, 7.2}, {8.2, 9.2}, {13.4, 5.6}}, {{6.4, 12.4}, {13.6, 12.4}}}},
    };
    for (const Case &glyph : cases) {
        SCOPED_TRACE(int(glyph.section));
        const QList<SubPath> parts = subPaths(SectionGlyph(glyph.section).path(unitGrid));
        // Fatal, because strokes are read at index + 1. In each case the count is the frame plus
        // the listed strokes.
        ASSERT_EQ(parts.size(), glyph.subPathCount);
        expectBounds(parts.first().bounds, glyph.frame);
        for (qsizetype index = 0; index < glyph.strokes.size(); ++index) {
            expectPoints(parts.at(index + 1).points, glyph.strokes.at(index));
        }
    }
}

TEST(SectionGlyphTest, MemoriesIsOneSparkleOfFourQuadraticCurvesEndingWhereItStarts)
{
    const QPainterPath path = SectionGlyph(ActivitySection::memories).path(unitGrid);
    const QList<SubPath> parts = subPaths(path);
    ASSERT_EQ(parts.size(), 1);
    // Five points for four curves: the starting point and the end of each curve, the last one back
    // at the start.
    expectPoints(parts.first().points, {{10, 3.4}, {16.6, 10}, {10, 16.6}, {3.4, 10}, {10, 3.4}});
    // A quadratic curve with control (11.3, 8.7) becomes a cubic whose first control lies two
    // thirds of the way from the start to it.
    const QPointF control = path.elementAt(1);
    // Element 0 is the move, so element 1 is the first control point of the first curve, here
    // about (10.867, 6.933).
    EXPECT_NEAR(control.x(), 10 + 2.0 / 3 * (11.3 - 10), 1e-9);
    EXPECT_NEAR(control.y(), 3.4 + 2.0 / 3 * (8.7 - 3.4), 1e-9);
}

TEST(SectionGlyphTest, ThreadsIsABranchAndTwoEndCircles)
{
    const QList<SubPath> parts = subPaths(SectionGlyph(ActivitySection::threads).path(unitGrid));
    ASSERT_EQ(parts.size(), 3);
    // Only the ends of lines and curves are listed. The branch starts at y = 4.8, exactly the
    // bottom of the first circle, which spans 2 to 4.8.
    expectPoints(parts.at(0).points, {{5, 4.8}, {5, 8}, {8, 10}, {12, 10}, {15, 12}, {15, 15}});
    expectBounds(parts.at(1).bounds, {3.6, 2, 2.8, 2.8});
    expectBounds(parts.at(2).bounds, {13.6, 15.2, 2.8, 2.8});
}

TEST(SectionGlyphTest, TheGridIsCentredAndScaledByTheShorterSide)
{
    // 40 by 20: a unit of 1, the 20-point square 10 points from the left edge.
    const QList<SubPath> bars = subPaths(SectionGlyph(ActivitySection::speakers).path(QRectF(0, 0, 40, 20)));
    // Only x moves, from 4 to 14; the height already fits.
    expectPoints(bars.first().points, {{14, 7.5}, {14, 12.5}});
    // 80 by 100 at (5, 5): a unit of 4, the square 10 points below the top.
    const QList<SubPath> scaled = subPaths(SectionGlyph(ActivitySection::speakers).path(QRectF(5, 5, 80, 100)));
    // The square is 80 wide and high and the spare height of 20 is split evenly, so the grid
    // starts at (5, 15). The grid point (4, 7.5) becomes 16 and 30 from there.
    expectPoints(scaled.first().points, {{5 + 16, 15 + 30}, {5 + 16, 15 + 50}});
}

TEST(SectionGlyphTest, AnEmptyRectangleCollapsesEveryPointOntoTheGridOrigin)
{
    for (const ActivitySection section : {ActivitySection::messages, ActivitySection::memories, ActivitySection::threads}) {
        // The shorter side is 0, so the unit is 0 and every point falls on the origin: x stays 5
        // and y is 5 + 20 / 2 = 15.
        const QPainterPath path = SectionGlyph(section).path(QRectF(5, 5, 0, 20));
        // Goes through all elements, so control points are checked as well as points on the curve.
        for (int index = 0; index < path.elementCount(); ++index) {
            EXPECT_EQ(QPointF(path.elementAt(index)), QPointF(5, 15));
        }
    }
}

TEST(AttachmentMarkTest, TheGridIsAnchoredTopLeftNotCentred)
{
    const QList<SubPath> parts = subPaths(AttachmentMark(QStringLiteral("document")).path(QRectF(0, 0, 40, 20)));
    ASSERT_EQ(parts.size(), 1);
    // The height sets the scale. Centring as the section glyphs do would make every x larger by
    // 10. The last point repeats the first because the outline is closed.
    expectPoints(parts.first().points, {{5.2, 4.4}, {12, 4.4}, {15.2, 7.6}, {15.2, 15.6}, {5.2, 15.6}, {5.2, 4.4}});
}

TEST(AttachmentMarkTest, VideoIsABodyAndAClosedLens)
{
    const QList<SubPath> parts = subPaths(AttachmentMark(QStringLiteral("video")).path(QRectF(0, 0, 10, 10)));
    ASSERT_EQ(parts.size(), 2);
    // The body is checked by its bounds only, while the lens is checked point by point, with its
    // start repeated at the end.
    expectBounds(parts.at(0).bounds, {1.9, 3.2, 4.6, 3.9});
    expectPoints(parts.at(1).points, {{7, 4.4}, {8.4, 3.3}, {8.4, 7}, {7, 5.9}, {7, 4.4}});
}

TEST(AttachmentMarkTest, ThePhotosMountainIsAHoleUnderTheNonZeroFill)
{
    QPainterPath path = AttachmentMark(QStringLiteral("photo")).path(QRectF(0, 0, 10, 10));
    // Under the odd-even rule any inner outline would be a hole. Under the winding rule it is one
    // only if it runs against the frame, so this checks the directions.
    path.setFillRule(Qt::WindingFill);
    EXPECT_TRUE(path.contains(QPointF(2.2, 3.2)));  // frame, away from the mountain
    EXPECT_FALSE(path.contains(QPointF(4.3, 6.3))); // inside the mountain
}

TEST(AttachmentMarkTest, OnlyTheExactCategoryWordsHaveTheirOwnMark)
{
    const QRectF rect(0, 0, 10, 10);
    // A word without a mark of its own, used as the reference for the fallback.
    const QPainterPath generic = AttachmentMark(QStringLiteral("archive")).path(rect);
    ASSERT_EQ(subPaths(generic).size(), 3);
    expectBounds(subPaths(generic).at(1).bounds, {3.2, 3.2, 2.2, 2.2});
    // Differences in case or a trailing space are enough to get the fallback: the word is neither
    // trimmed nor folded.
    for (const QString &category : {QStringLiteral("Video"), QStringLiteral("PHOTO"), QStringLiteral("Document"),
                                    QString(), QStringLiteral("video ")}) {
        EXPECT_EQ(AttachmentMark(category).path(rect), generic) << category.toStdString();
    }
    EXPECT_NE(AttachmentMark(QStringLiteral("video")).path(rect), generic);
}

// Shoelace formula: adds the cross product of each pair of neighbouring points and halves the sum.
// The modulo joins the last point to the first. The points (0,0), (1,0), (1,1), (0,1) give +1,
// which is clockwise on a screen where y grows downwards.
double signedArea(const QPolygonF &polygon)
{
    double area = 0;
    for (qsizetype index = 0; index < polygon.size(); ++index) {
        const QPointF a = polygon.at(index);
        const QPointF b = polygon.at((index + 1) % polygon.size());
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

TEST(ContinuousRoundedRectTest, FillsItsRectangleCounterClockwiseOnScreen)
{
    const QRectF rect(2, 3, 40, 20);
    // 0 gives square corners, 10 is exactly half the height, and 50 is more than the rectangle can
    // hold; the outline must still fill the rectangle without leaving it.
    for (const double radius : {0.0, 4.0, 10.0, 50.0}) {
        SCOPED_TRACE(radius);
        const QPainterPath path = kivContinuousRoundedRect(rect, radius);
        expectBounds(path.boundingRect(), rect);
        // With y growing downwards a counter-clockwise outline has a negative signed area.
        EXPECT_LT(signedArea(path.toFillPolygon()), 0);
        EXPECT_TRUE(path.contains(rect.center()));
    }
    // Corners are cut: the very corner lies outside, a point on an edge's middle inside.
    const QPainterPath rounded = kivContinuousRoundedRect(rect, 6);
    EXPECT_FALSE(rounded.contains(rect.topLeft() + QPointF(0.3, 0.3)));
    EXPECT_TRUE(rounded.contains(QPointF(rect.center().x(), rect.top() + 0.2)));
}

TEST(ContinuousRoundedRectTest, ACapsuleIsRoundedByHalfItsHeight)
{
    const QPainterPath capsule = kivCapsule(QRectF(0, 0, 60, 20));
    expectBounds(capsule.boundingRect(), {0, 0, 60, 20});
    // With a radius of 10 the point (10, 10) is the centre of the left end. (1.5, 1.5) is about 12
    // away from it, so it lies outside.
    EXPECT_TRUE(capsule.contains(QPointF(10, 10)));
    EXPECT_FALSE(capsule.contains(QPointF(1.5, 1.5)));
}

} // namespace
