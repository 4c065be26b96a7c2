/*
 * Caps Qt's application-wide pixmap cache, measured in kilobytes; repeated calls are harmless.
 */
#include "design/look/kiv_style_cache.h"

#include <QPixmapCache>
#include <algorithm>

void boundStylePixmapCache() {
    QPixmapCache::setCacheLimit(std::min(QPixmapCache::cacheLimit(), kivStylePixmapCacheKiB));
}
