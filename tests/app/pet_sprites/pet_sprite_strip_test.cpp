/*
 * Draws synthetic strips in memory and checks what the PetSpriteStrip functions cut, crop, scale
 * or clean from them. Each test paints blocks of ink on a transparent canvas, calls one function
 * and compares frame widths, ink boxes or single pixels with numbers worked out by hand. Where a
 * function has nothing to change, the test compares cacheKey, which QImage copies sharing the same
 * pixels have in common and a newly built image does not. The slicing tests fix where cuts fall,
 * the clean-up tests what happens to the frames afterwards, and a few run prepare, which chains
 * several of these steps. No state passes between tests.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "pet_sprites/pet_sprite_strip.h"

namespace {

using namespace PetSpriteStrip;

// The fill is needed because QImage leaves new pixels uninitialised, and stray alpha would count
// as ink.
QImage stripTestCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The painter lives only for this call, so painting has ended before the caller reads or copies
// the image. The default colour is opaque.
void fillStripBlock(QImage& image, int x, int y, int w, int h, const QColor& colour = QColor(200, 30, 60)) {
    QPainter painter(&image);
    painter.fillRect(x, y, w, h, colour);
}

// Full-height ink in every column except the given empty ones.
QImage inkExceptColumns(int width, int height, const QList<int>& empty) {
    QImage image = stripTestCanvas(width, height);
    for (int x = 0; x < width; ++x) {
        if (!empty.contains(x)) {
            fillStripBlock(image, x, 0, 1, height);
        }
    }
    return image;
}

// Running sums of these widths give the cut positions, so comparing widths checks the cuts: {104,
// 100, 100, 96} means cuts at 104, 204 and 304.
QList<int> frameWidths(const QList<QImage>& frames) {
    QList<int> list;
    for (const QImage& frame : frames) {
        list.append(frame.width());
    }
    return list;
}

// The frame count is held within 1 to 64. Equal slices round down, so 100 columns in 3 give 33
// each and the last column belongs to no frame. A width of 5 can't fill 8 frames and gives five of
// one column.
TEST(PetSpriteStripSlicing, clampAndEqualSlices) {
    EXPECT_EQ(clampFrames(0), 1);
    EXPECT_EQ(clampFrames(-4), 1);
    EXPECT_EQ(clampFrames(65), 64);
    EXPECT_EQ(frameWidths(slice(stripTestCanvas(100, 10), 3)), (QList<int>{33, 33, 33}));
    EXPECT_EQ(frameWidths(slice(stripTestCanvas(5, 10), 8)), (QList<int>{1, 1, 1, 1, 1}));
    const QImage whole = stripTestCanvas(20, 10);
    const QList<QImage> one = slice(whole, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().size(), whole.size());
    // One frame is still cut as a new image, unlike the clean-up functions, which return their
    // input when there is nothing to do.
    EXPECT_NE(one.first().cacheKey(), whole.cacheKey());
    // A null image yields one null frame, not an empty list, so first() stays valid for callers.
    const QList<QImage> none = slice(QImage(), 4);
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.first().isNull());
}

// Each cell gets its own red value, so a wrong order shows up at once: cell 5 is column 1 of row
// 1, painted at (16, 16) with red 100.
TEST(PetSpriteStripSlicing, gridCutsRowByRowFromTheTop) {
    QImage board = stripTestCanvas(64, 48);
    for (int cell = 0; cell < 12; ++cell) {
        fillStripBlock(board, (cell % 4) * 16, (cell / 4) * 16, 16, 16, QColor(cell * 20, 10, 10));
    }
    const QList<QImage> cells = sliceGrid(board, 4, 3);
    ASSERT_EQ(cells.size(), 12);
    for (int cell = 0; cell < 12; ++cell) {
        EXPECT_EQ(cells[cell].size(), QSize(16, 16));
        EXPECT_EQ(cells[cell].pixelColor(8, 8).red(), cell * 20);
    }
}

// A canvas 400 wide is cut in four, so the equal cuts lie at 100, 200 and 300; `empty` lists the
// columns left without ink.
struct ValleyCase {
    const char* name;
    QList<int> empty;
    QList<int> expectedWidths;
};

TEST(PetSpriteStripSlicing, valleyCutsMoveToTheEmptiestNearbyColumn) {
    const ValleyCase cases[] = {
        // Gaps 4 to 6 columns right of each equal cut, within the radius of 16: the nearest empty column.
        {"gaps right of the cuts", {104, 105, 106, 204, 205, 206, 304, 305, 306}, {104, 100, 100, 96}},
        // No valley anywhere: the equal cuts stay.
        {"no valley", {}, {100, 100, 100, 100}},
        // Equally empty on both sides at equal distance: the left one.
        {"tie", {95, 105, 195, 205, 295, 305}, {95, 100, 100, 105}},
    };
    for (const ValleyCase& row : cases) {
        EXPECT_EQ(frameWidths(sliceStripByValleys(inkExceptColumns(400, 40, row.empty), 4)), row.expectedWidths) << row.name;
    }
    // The least-ink column still holds more than half the ink at the ideal cut: the ideal stays.
    QImage partial = inkExceptColumns(400, 40, {});
    QPainter painter(&partial);
    // Clear mode is what erases here: with the default source-over mode, painting a transparent
    // colour would leave the ink as it was. Column 103 keeps 24 of its 40 rows, 60 percent of the
    // full column at 100, so it isn't empty enough to draw the cut.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(103, 0, 1, 16, Qt::transparent);
    painter.end();
    EXPECT_EQ(frameWidths(sliceStripByValleys(partial, 4)), (QList<int>{100, 100, 100, 100}));
}

// A cut goes midway across the gap between two figures: the first ends at 80 and the next starts
// at 120, so the cut is at 100.
TEST(PetSpriteStripSlicing, islandsCutHalfwayBetweenFigures) {
    QImage row = stripTestCanvas(400, 50);
    for (int x : {20, 120, 220, 320}) {
        fillStripBlock(row, x, 5, 60, 40);
    }
    EXPECT_EQ(frameWidths(sliceRowByIslands(row, 4, true)), (QList<int>{100, 100, 100, 100}));

    // Parts 3 columns apart join, figures 40 apart stay apart.
    QImage parts = stripTestCanvas(640, 50);
    for (auto [x, w] : {std::pair{10, 30}, std::pair{43, 27}, std::pair{110, 30}, std::pair{143, 27}}) {
        fillStripBlock(parts, x, 5, w, 40);
    }
    // The joined parts span 10 to 70 and 110 to 170, so the only cut is at 90 and the second frame
    // takes the other 550 columns.
    EXPECT_EQ(frameWidths(sliceRowByIslands(parts, 2)), (QList<int>{90, 550}));

    // A one-column speck joins the neighbour across the smaller gap.
    QImage speck = stripTestCanvas(400, 50);
    fillStripBlock(speck, 20, 5, 60, 40);
    fillStripBlock(speck, 170, 20, 1, 5);
    fillStripBlock(speck, 200, 5, 60, 40);
    // The speck is 90 columns from the left figure and 29 from the right one, so it counts with
    // the right. The gap then runs from 80 to 170, and its middle is 125.
    EXPECT_EQ(frameWidths(sliceRowByIslands(speck, 2, true)), (QList<int>{125, 275}));

    // Six islands forced to four merge the closest pairs; three islands for four give equal columns.
    QImage six = stripTestCanvas(600, 50);
    for (int x : {10, 60, 200, 300, 400, 450}) {
        fillStripBlock(six, x, 5, 30, 40);
    }
    // The gaps are 20, 110, 70, 70 and 20 columns; closing the two of 20 leaves four figures.
    EXPECT_EQ(sliceRowByIslands(six, 4, true).size(), 4);
    QImage three = stripTestCanvas(400, 50);
    for (int x : {20, 150, 300}) {
        fillStripBlock(three, x, 5, 60, 40);
    }
    // Islands can be merged but not split, so too few of them means falling back to equal columns.
    // The blank canvases below end the same way.
    EXPECT_EQ(frameWidths(sliceRowByIslands(three, 4, true)), (QList<int>{100, 100, 100, 100}));

    EXPECT_EQ(frameWidths(sliceRowByIslands(stripTestCanvas(300, 20), 1)), (QList<int>{300}));
    EXPECT_EQ(frameWidths(sliceRowByIslands(stripTestCanvas(300, 20), 3)), (QList<int>{100, 100, 100}));
}

// The canvases in the table leave room for the full padding on every side, so `expected` is never
// cut short by an edge.
struct CropCase {
    QSize canvas;
    QRect ink;
    QSize expected;
};

// The vertical padding is 0.24 of the ink's longer side, at least 12 rows, and the side padding is
// 1.6 times that, rounded down.
TEST(PetSpriteStripCleanUp, cropPadsTheInkBoxMoreAtTheSides) {
    const CropCase cases[] = {
        // 100 x 50 at 0.24: 24 rows above and below, 38 columns either side.
        {{400, 300}, {150, 125, 100, 50}, {100 + 2 * 38, 50 + 2 * 24}},
        // 20 x 20: the 12-row minimum, and 19 columns (12 x 1.6 = 19.2).
        {{200, 200}, {90, 90, 20, 20}, {20 + 2 * 19, 20 + 2 * 12}},
        // 300 x 600 in 2000 x 1000: 144 rows and 230 columns.
        {{2000, 1000}, {850, 200, 300, 600}, {760, 888}},
    };
    for (const CropCase& row : cases) {
        QImage image = stripTestCanvas(row.canvas.width(), row.canvas.height());
        fillStripBlock(image, row.ink.x(), row.ink.y(), row.ink.width(), row.ink.height());
        EXPECT_EQ(inkBounds(image), (InkBox{row.ink.x(), row.ink.y(), row.ink.width(), row.ink.height()}));
        EXPECT_EQ(cropOpaque(image).size(), row.expected);
    }
    const QImage empty = stripTestCanvas(50, 50);
    EXPECT_EQ(cropOpaque(empty).cacheKey(), empty.cacheKey());
    // Padding of 12 rows would pass the 10 free ones on each side, so the crop is held to the
    // canvas, covers all of it and returns the same image.
    QImage full = stripTestCanvas(50, 50);
    fillStripBlock(full, 10, 10, 30, 30);
    EXPECT_EQ(cropOpaque(full).cacheKey(), full.cacheKey());
}

// Width follows height and is rounded: 512 x 256 / 300 = 436.9 gives 437. A width of 3 would come
// to 0.77 and must not end at 0, which would make a null image.
TEST(PetSpriteStripCleanUp, fitHeightOnlyShrinks) {
    EXPECT_EQ(fitHeight(stripTestCanvas(512, 300)).size(), QSize(437, 256));
    EXPECT_EQ(fitHeight(stripTestCanvas(3, 1000)).size(), QSize(1, 256));
    const QImage small = stripTestCanvas(40, 100);
    EXPECT_EQ(fitHeight(small).cacheKey(), small.cacheKey());
}

// Only a separate piece at a side edge is cleared. Ink touching just the top stays, and so does a
// figure at the left edge when it is the only piece in the frame.
TEST(PetSpriteStripCleanUp, slivers) {
    QImage frame = stripTestCanvas(100, 100);
    fillStripBlock(frame, 30, 20, 40, 60);   // the figure
    fillStripBlock(frame, 95, 85, 5, 10);    // a cut-off foot at the right edge
    fillStripBlock(frame, 50, 0, 3, 4, QColor(20, 200, 20));  // touches only the top row
    const QImage cleaned = suppressTruncatedEdgeSlivers(frame);
    EXPECT_EQ(qAlpha(cleaned.pixel(97, 90)), 0);
    EXPECT_EQ(qAlpha(cleaned.pixel(51, 1)), 255);
    EXPECT_EQ(qAlpha(cleaned.pixel(50, 50)), 255);
    QImage single = stripTestCanvas(100, 100);
    fillStripBlock(single, 0, 20, 40, 60);
    EXPECT_EQ(suppressTruncatedEdgeSlivers(single).cacheKey(), single.cacheKey());
}

// Pale and very dark colours don't count as coloured, although the second and third cases both
// have channels 30 apart.
TEST(PetSpriteStripCleanUp, chromaCountsColouredOpaquePixels) {
    const std::pair<QColor, double> cases[] = {
        {QColor(255, 0, 0), 1.0},
        {QColor(200, 180, 170), 0.0},
        {QColor(30, 0, 0), 0.0},
    };
    for (const auto& [colour, share] : cases) {
        QImage pixel = stripTestCanvas(1, 1);
        pixel.setPixelColor(0, 0, colour);
        EXPECT_EQ(chromaFraction(pixel), share) << colour.name().toStdString();
    }
    QImage mixed = stripTestCanvas(2, 1);
    mixed.setPixelColor(0, 0, QColor(255, 0, 0));
    mixed.setPixelColor(1, 0, QColor(0, 0, 255, 80));  // below alpha 90: not counted
    // The faint pixel is left out of the total as well as the count: the share is 1 of 1, not 1 of
    // 2.
    EXPECT_EQ(chromaFraction(mixed), 1.0);
}

// Four frames of 100 x 80; a red figure in each, or a grey caption in the ones listed.
QImage figureStrip(const QList<int>& captions) {
    QImage strip = stripTestCanvas(400, 80);
    for (int i = 0; i < 4; ++i) {
        if (captions.contains(i)) {
            fillStripBlock(strip, i * 100 + 20, 60, 60, 8, QColor(90, 90, 90));
        } else {
            // Each figure starts 4 rows lower and is 4 rows shorter than the one before, so the
            // frames differ but all the feet end at row 60.
            fillStripBlock(strip, i * 100 + 30 + i * 3, 10 + i * 4, 40, 50 - i * 4, QColor(210, 40, 40));
        }
    }
    return strip;
}

TEST(PetSpriteStripCleanUp, subjectlessFramesAreDroppedOnlyWhenEnoughRemain) {
    EXPECT_EQ(prepare(figureStrip({1}), 4).frames, 3);
    // Cut in two, the caption shares a frame with figure 0, and both frames stay.
    const QList<QImage> two = slice(figureStrip({1}), 2);
    EXPECT_EQ(dropSubjectlessFrames(two).size(), 2);
    // A strip with nothing but captions is kept whole, so the result never runs empty here.
    EXPECT_EQ(dropSubjectlessFrames(slice(figureStrip({0, 1, 2, 3}), 4)).size(), 4);
    // With half the frames captions the median lies in the jump itself: nothing is dropped.
    EXPECT_EQ(dropSubjectlessFrames(slice(figureStrip({1, 2}), 4)).size(), 4);
}

// The common frame is the widest and the tallest ink, both 100, plus 12 on each side: 124 square.
// The 80-wide ink is centred at (124 - 80) / 2 = 22, and its foot rests 12 rows above the bottom.
TEST(PetSpriteStripCleanUp, normalizeCentresOnACommonFloor) {
    const QList<QSize> boxes = {{80, 100}, {100, 90}, {90, 95}};
    QList<QImage> frames;
    for (const QSize& box : boxes) {
        QImage frame = stripTestCanvas(200, 200);
        fillStripBlock(frame, 7, 13, box.width(), box.height());
        frames.append(frame);
    }
    const QList<QImage> normal = normalizeStrip(frames);
    ASSERT_EQ(normal.size(), 3);
    for (const QImage& frame : normal) {
        EXPECT_EQ(frame.size(), QSize(124, 124));
    }
    EXPECT_EQ(inkBounds(normal[0]), (InkBox{22, 124 - 12 - 100, 80, 100}));
    // A blank frame has no ink to align, and one such frame leaves the whole strip as it was.
    frames.append(stripTestCanvas(10, 10));
    const QList<QImage> unchanged = normalizeStrip(frames);
    EXPECT_EQ(unchanged[0].cacheKey(), frames[0].cacheKey());
}

// A cell is as wide as the widest frame and as tall as the tallest, 40 x 60. Odd remainders round
// down: the 35 x 55 frame sits 2 in from the left and top. No frames give no strip.
TEST(PetSpriteStripCleanUp, stitchCentresEachFrameInItsCell) {
    QList<QImage> frames;
    for (const QSize& size : {QSize(30, 50), QSize(40, 60), QSize(35, 55)}) {
        QImage frame = stripTestCanvas(size.width(), size.height());
        frame.fill(QColor(10, 200, 10));
        frames.append(frame);
    }
    const auto strip = stitch(frames);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->size(), QSize(120, 60));
    EXPECT_EQ(inkBounds(strip->copy(0, 0, 40, 60)), (InkBox{5, 5, 30, 50}));
    EXPECT_EQ(inkBounds(strip->copy(80, 0, 40, 60)), (InkBox{2, 2, 35, 55}));
    EXPECT_FALSE(stitch({}));
}

// However many pixels a file declares within the decode bound, the cuts walk at most
// maxPreparedPixels: larger art is scaled down first, keeping its shape.
TEST(PetSpriteStripCleanUp, fitPixelsShrinksOnlyArtPastTheBoundKeepingItsShape) {
    struct Case {
        QSize art;
        QSize fitted;
    };
    // Both sides shrink by the same factor. The first two have 16,000,000 pixels and shrink by
    // 0.512 to 4,194,304, which the third already has.
    for (const Case& c :
         {Case{{4000, 4000}, {2048, 2048}}, Case{{16000, 1000}, {8192, 512}}, Case{{2048, 2048}, {2048, 2048}}}) {
        const QImage fitted = fitPixels(stripTestCanvas(c.art.width(), c.art.height()));
        EXPECT_EQ(fitted.size(), c.fitted) << c.art.width() << " x " << c.art.height();
        EXPECT_LE(qint64(fitted.width()) * fitted.height(), maxPreparedPixels);
    }
    const QImage small = stripTestCanvas(300, 200);
    EXPECT_EQ(fitPixels(small).cacheKey(), small.cacheKey());
    // Eight figures, each 300 wide in a 500-wide cell, must still be told apart after the shrink
    // and end at the full height allowed.
    QImage strip = stripTestCanvas(4000, 4000);
    for (int frame = 0; frame < 8; ++frame) fillStripBlock(strip, frame * 500 + 100, 600, 300, 2800);
    const PreparedStrip prepared = prepare(strip, 8);
    EXPECT_EQ(prepared.frames, 8);
    EXPECT_EQ(prepared.image.height(), maxHeight);
}

TEST(PetSpriteStripCleanUp, prepareSizes) {
    QImage big = stripTestCanvas(2000, 1000);
    fillStripBlock(big, 850, 200, 300, 600);
    // A count of 0 is treated as one still. The crop gives 760 x 888, as in the crop table, and
    // fitting that to 256 rows gives 760 x 256 / 888 = 219 columns.
    for (int count : {0, 1}) {
        const PreparedStrip still = prepare(big, count);
        EXPECT_EQ(still.frames, 1);
        EXPECT_EQ(still.image.size(), QSize(219, 256));
    }
    // Without ink there is nothing to crop or drop: four frames of 100 x 300 are only scaled, and
    // 100 x 256 / 300 rounds to 85 columns each.
    const PreparedStrip transparent = prepare(stripTestCanvas(400, 300), 4);
    EXPECT_EQ(transparent.frames, 4);
    EXPECT_EQ(transparent.image.size(), QSize(4 * 85, 256));
}

}  // namespace
