// The drawings the application's style keeps in the pixmap cache: a window opened again and again
// in the same colours finds the drawings its first opening made, so that openings add nothing
// under the style's bound and what the cache held before them stays.
#include "design/buttons/kiv_stock_controls.h"
#include "design/look/kiv_style_cache.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <gtest/gtest.h>
#include <memory>

TEST(StylePixmapCache, WindowsOpenedAgainInTheSameColoursFindTheDrawingsTheFirstMade) {
    const int limitBefore = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(10240);
    boundStylePixmapCache();
    // A quarter of the bound held before the openings: the first to go, least recently used, once
    // the openings' drawings fill the rest.
    QPixmap heldBefore(256, 256);
    heldBefore.fill(Qt::gray);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("held-before-the-openings"), heldBefore));

    // The desktop's style the application's stands over, which keeps a button's bevel of 32 KB
    // (200 by 40 pixels of 32 bits) per palette object it is drawn with.
    const std::unique_ptr<QStyle> style(kivStockControlsStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QImage window(200, 40, QImage::Format_ARGB32_Premultiplied);
    // Each opening's button holds a palette object of its own, as a new window's widgets do: 400
    // openings would keep 12.8 MB of bevels if each were kept apart.
    const auto openWindows = [&](bool eachInColoursOfItsOwn) {
        for (int opening = 0; opening < 400; ++opening) {
            QStyleOptionButton button;
            button.palette = QPalette(eachInColoursOfItsOwn ? QColor(0x2a, opening % 256, opening / 256)
                                                            : QColor(0x2a, 0x6b, 0x4f));
            button.rect = window.rect();
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            QPainter painter(&window);
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, nullptr);
        }
    };
    openWindows(false);
    QPixmap found;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("held-before-the-openings"), &found))
        << "the openings kept drawings of their own and filled the bound";

    // What the cache held is gone once windows of colours each their own fill it: the drawings
    // are kept, and the find above saw that none were added.
    openWindows(true);
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("held-before-the-openings"), &found))
        << "the desktop's style kept no drawings, so the openings above were not measured";
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(limitBefore);
}
