// The bound of the pixmap cache the widget style fills: the drawings made for windows that have
// gone make room for new ones instead of piling up.
#include "design/look/kiv_style_cache.h"

#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

// Each opening of a window adds drawings under keys of its own; those of the earliest openings go
// once the cache holds its bound, and a lower bound set before is kept.
TEST(StylePixmapCache, DrawingsOfGoneWindowsGoOnceTheBoundIsFilled) {
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(10240);
    boundStylePixmapCache();
    EXPECT_EQ(QPixmapCache::cacheLimit(), kivStylePixmapCacheKiB);

    // A drawing of 4 KB (32 by 32 pixels of 32 bits), as a button's bevel is; twice the bound of them.
    QPixmap drawing(32, 32);
    drawing.fill(Qt::gray);
    const int drawings = 2 * kivStylePixmapCacheKiB / 4;
    for (int index = 0; index < drawings; ++index)
        QPixmapCache::insert(QStringLiteral("opening-drawing-%1").arg(index), drawing);
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("opening-drawing-0"), &found)) << "the earliest drawing was kept";
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("opening-drawing-%1").arg(drawings - 1), &found));

    QPixmapCache::setCacheLimit(256);
    boundStylePixmapCache();
    EXPECT_EQ(QPixmapCache::cacheLimit(), 256);
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(10240);
}
