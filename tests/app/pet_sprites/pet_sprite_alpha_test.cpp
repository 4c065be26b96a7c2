/*
 * Pins down how a figure is told from the paper around it: the classes of single pixels, the look
 * at the corners that decides whether paper has to go, and the fill from the edges that makes it
 * transparent. The images are built in memory, some of them exactly at a limit. The buffers
 * underneath hold premultiplied RGBA, four bytes a pixel.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "pet_sprites/pet_sprite_alpha.h"

namespace {

using namespace PetSpriteAlpha;

std::vector<uint8_t> pixelBytes(int r, int g, int b, int a) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

struct PixelClassCase {
    int r, g, b, a;
    bool paper;
    bool ink;
};

TEST(PetSpriteAlpha, pixelClassesReadTheStoredBytes) {
    const PixelClassCase cases[] = {
        {255, 255, 255, 255, true, false}, {200, 190, 185, 255, true, false}, {200, 170, 150, 255, false, true},
        {150, 150, 150, 255, false, true}, {90, 200, 10, 15, true, false},    {0, 0, 0, 255, false, true},
        {0, 0, 0, 40, false, false},       {14, 0, 0, 40, false, true},       {0, 0, 0, 48, false, true},
        {20, 20, 20, 23, false, false},
    };
    // Paper and ink are not opposites: two rows are neither, such as black at alpha 40, which
    // becomes ink at alpha 48.
    for (const PixelClassCase& row : cases) {
        const auto bytes = pixelBytes(row.r, row.g, row.b, row.a);
        EXPECT_EQ(isPaper(bytes, 0), row.paper) << row.r << "," << row.g << "," << row.b << "," << row.a;
        EXPECT_EQ(isSpriteInk(bytes, 0), row.ink) << row.r << "," << row.g << "," << row.b << "," << row.a;
    }
    const auto bytes = pixelBytes(0, 0, 0, 255);
    // The index counts bytes, not pixels. A pixel starting at 1 would need bytes 1 to 4, and the
    // vector ends at 3, so the answer is false.
    EXPECT_FALSE(isSpriteInk(bytes, 1));
    EXPECT_FALSE(isPaper(bytes, 4));
}

QImage whitePaperImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(PetSpriteAlpha, cornerShareDecidesAtFortyFivePercent) {
    // 10 x 40: the corner squares are 10 x 10 and overlap pairwise, 400 counted pixels. Transparent
    // pixels in the bottom square are counted twice.
    for (const auto& [transparentPixels, expected] : {std::pair{90, false}, std::pair{88, true}}) {
        QImage image = whitePaperImage(10, 40);
        // 90 pixels count as 180 of 400, exactly 45 percent, and no knockout is needed; 88 count
        // as 176, or 44 percent, and it is. Filling starts at row 30, so the top-left pixel stays
        // white.
        for (int i = 0; i < transparentPixels; ++i) {
            image.setPixelColor(i % 10, 30 + i / 10, Qt::transparent);
        }
        EXPECT_EQ(needsPaperKnockout(image), expected) << transparentPixels;
    }
}

TEST(PetSpriteAlpha, onlyTheTopLeftPixelDecidesThePaperQuestion) {
    QImage image = whitePaperImage(40, 40);
    image.setPixelColor(0, 0, Qt::black);
    EXPECT_FALSE(needsPaperKnockout(image));
    QImage clear(40, 40, QImage::Format_RGBA8888_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_FALSE(needsPaperKnockout(clear));
}

TEST(PetSpriteAlpha, singleWhitePixelIsPaperAndKnocksOut) {
    const QImage white = whitePaperImage(1, 1);
    EXPECT_TRUE(needsPaperKnockout(white));
    const QImage knocked = knockOutEdgePaper(white);
    EXPECT_EQ(knocked.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(knocked.pixel(0, 0)), 0);
}

TEST(PetSpriteAlpha, knockOutClearsOutsideAClosedOutlineOnly) {
    QImage image = whitePaperImage(40, 40);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(10, 10, 20, 20);
    // Painting has to end before the image is read. With a 1-pixel pen the outline runs from 10 to
    // 30 inclusive, so (20, 20) is enclosed and (10, 20) lies on the left edge.
    painter.end();
    const QImage closed = knockOutEdgePaper(image);
    EXPECT_EQ(qAlpha(closed.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(closed.pixel(20, 20)), 255);
    EXPECT_EQ(closed.pixelColor(10, 10), QColor(Qt::black));

    QImage opened = image.copy();
    opened.setPixelColor(10, 20, Qt::white);  // a one-pixel gap in the left edge lets the fill in
    EXPECT_EQ(qAlpha(knockOutEdgePaper(opened).pixel(20, 20)), 0);

    QImage diagonal = whitePaperImage(5, 5);
    // A diagonal ring around (2, 2): the fill cannot cross a diagonal gap.
    for (auto [x, y] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{3, 2}, std::pair{2, 3}}) {
        diagonal.setPixelColor(x, y, Qt::black);
    }
    EXPECT_EQ(qAlpha(knockOutEdgePaper(diagonal).pixel(2, 2)), 255);
}

TEST(PetSpriteAlpha, lightGreyWithoutInkClearsEntirely) {
    QImage image(30, 20, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(210, 210, 205));
    // With no ink to stop it, the fill from the edges reaches all 600 pixels.
    const QImage knocked = knockOutEdgePaper(image);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(qAlpha(knocked.pixel(x, y)), 0);
        }
    }
}

TEST(PetSpriteAlpha, buffersArePremultipliedAndResampleToTheGivenSize) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 128));
    const auto own = rgbaBuffer(image);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->pixels.size(), 128u * 128u * 4u);
    // Red is stored already multiplied by alpha: 200 x 128 / 255 is about 100.4.
    EXPECT_NEAR(own->pixels[0], 100, 1);
    EXPECT_EQ(own->pixels[3], 128);
    const auto squeezed = rgbaBuffer(image, 64, 32);
    ASSERT_TRUE(squeezed);
    EXPECT_EQ(squeezed->pixels.size(), 8192u);
    // The local variable image hides the function of that name, hence the full qualifier.
    EXPECT_EQ(PetSpriteAlpha::image(*squeezed).size(), QSize(64, 32));
    EXPECT_FALSE(rgbaBuffer(QImage()));
    EXPECT_TRUE(PetSpriteAlpha::image(RGBABuffer{}).isNull());
}

}  // namespace
