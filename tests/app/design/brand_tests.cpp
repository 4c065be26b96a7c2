// Brand artwork as template images, the lockup's proportions and the maker's caption.
#include "design/drawings/kiv_brand.h"
#include "design/look/kiv_palette.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks the brand artwork by loading it by name, painting it and reading pixels back, and then
// the two widgets built on it or beside it. A template image carries only a shape and takes its
// colour when drawn, so the tests look at alpha and at the colour asked for. The lockup widget is
// measured against the proportions of the artwork itself, so new artwork needs no new numbers
// here.
TEST(KivBrandTest, TheLockupIsATemplateWiderThanItIsTall)
{
    const KivTemplateImage lockup = KivBrand::svg(QStringLiteral("KivLockup"));
    EXPECT_TRUE(lockup.isTemplate());
    EXPECT_GT(lockup.size().width(), lockup.size().height());
}

TEST(KivBrandTest, AMissingMarkIsABlankOnePointImageThatIsNotATemplate)
{
    const KivTemplateImage missing = KivBrand::svg(QStringLiteral("NoSuchMark"));
    EXPECT_FALSE(missing.isTemplate());
    // Both sides are above zero, so a width to height ratio can still be taken from a missing
    // mark.
    EXPECT_EQ(missing.size(), QSizeF(1, 1));
    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill the alpha read below would mean
    // nothing.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    missing.paint(painter, QRectF(0, 0, 10, 10), Qt::black);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5).alpha(), 0);
}

TEST(KivBrandTest, ATemplateTakesTheColourItIsDrawnIn)
{
    const QPixmap picture = KivBrand::svg(QStringLiteral("KivLockup")).pixmap(QSizeF(46, 20), QColor(10, 200, 90), 2);
    const QImage image = picture.toImage();
    bool sawInk = false;
    for (int y = 0; y < image.height() && !sawInk; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only a fully opaque pixel is compared, because at soft edges the colour is mixed
            // with transparency and can be rounded. The first one found ends both loops.
            if (pixel.alpha() == 255) {
                EXPECT_EQ(pixel.rgb(), QColor(10, 200, 90).rgb());
                sawInk = true;
                break;
            }
        }
    }
    // Without this check a blank picture would pass, since the loop would have compared nothing.
    EXPECT_TRUE(sawInk);
}

TEST(KivLockupViewTest, KeepsItsHeightAndTheArtworksProportions)
{
    const QSizeF artwork = KivBrand::svg(QStringLiteral("KivLockup")).size();
    for (const double height : {12.0, 17.0}) {
        const KivLockupView lockup(height);
        EXPECT_EQ(lockup.sizeHint().height(), int(height));
        // The hint is in whole pixels while the exact width is a fraction, hence the tolerance of
        // 1.
        EXPECT_NEAR(lockup.sizeHint().width(), height * artwork.width() / artwork.height(), 1);
        EXPECT_EQ(lockup.accessibleName(), QStringLiteral("Kiv"));
    }
    EXPECT_EQ(KivLockupView().lockupHeight(), 17);
}

TEST(KivOrrinCaptionTest, TheMakersWordInTheDisplayItalic)
{
    const KivOrrinCaption caption;
    EXPECT_EQ(caption.accessibleName(), QStringLiteral("orrin"));
    EXPECT_EQ(caption.toolTip(), QStringLiteral("Kiv is made by orrin.")) << "the word says what it is";
    // QFontInfo describes the font actually found, so the family check fails if Fraunces is not
    // available and another font takes its place.
    const QFontInfo info(caption.font());
    EXPECT_TRUE(info.italic());
    EXPECT_EQ(info.family(), QStringLiteral("Fraunces"));
    EXPECT_EQ(info.pixelSize(), 12);
}

} // namespace
