// The bound of the pixmap cache the widget style fills: the pieces drawn for windows that have
// gone make room for new ones instead of piling up.
#include "design/look/kiv_style_cache.h"

#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

// Each opening of a window adds pieces under keys of its own; those of the earliest openings go
// once the cache holds its bound, and a lower bound set before is kept.
TEST(StylePixmapCache, PiecesOfGoneWindowsGoOnceTheBoundIsFilled) {
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(10240);
    boundStylePixmapCache();
    EXPECT_EQ(QPixmapCache::cacheLimit(), kivStylePixmapCacheKiB);

    // A piece of 4 KB (32 by 32 pixels of 32 bits), as a button's bevel is; twice the bound of them.
    QPixmap piece(32, 32);
    piece.fill(Qt::gray);
    const int pieces = 2 * kivStylePixmapCacheKiB / 4;
    for (int index = 0; index < pieces; ++index)
        QPixmapCache::insert(QStringLiteral("opening-piece-%1").arg(index), piece);
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("opening-piece-0"), &found)) << "the earliest piece was kept";
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("opening-piece-%1").arg(pieces - 1), &found));

    QPixmapCache::setCacheLimit(256);
    boundStylePixmapCache();
    EXPECT_EQ(QPixmapCache::cacheLimit(), 256);
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(10240);
}
