#pragma once
// Cutting strips and boards into frames (equal widths, a grid, ink valleys, ink islands) and
// cleaning user art on its way in (ink box, padded crop, height fit, edge slivers, subjectless
// frames, one canvas on a common floor line, stitching), ending in `prepare`. Nothing here fails:
// every step falls back to its input or to a plainer cut.

#include <QImage>
#include <QList>
#include <optional>

#include "pet_sprites/pet_sprite_alpha.h"

namespace PetSpriteStrip {

inline constexpr int minFrames = 1;
inline constexpr int maxFrames = 64;
inline constexpr int maxHeight = 256;
// The most pixels the cuts and clean-ups of `prepare` walk: larger art is first scaled down to it.
// Frames end at most maxHeight tall, so a 2048 x 2048 sheet still keeps a figure an eighth of its
// height at full size, and the cost of an install no longer grows with what the file declares.
inline constexpr qint64 maxPreparedPixels = 2048 * 2048;

struct InkBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const InkBox&, const InkBox&) = default;
};

struct PreparedStrip {
    QImage image;
    int frames = 1;
};

int clampFrames(int count);
QList<QImage> slice(const QImage& image, int frames);
QList<QImage> sliceGrid(const QImage& image, int columns, int rows);
QList<QImage> sliceStripByValleys(const QImage& image, int frames);
QList<QImage> sliceRowByIslands(const QImage& image, int count, bool forceCount = false);

std::optional<InkBox> inkBounds(const QImage& image);
QImage cropOpaque(const QImage& image, double paddingRatio = 0.24);
QImage fitHeight(const QImage& image, int maxHeight = PetSpriteStrip::maxHeight);
QImage fitPixels(const QImage& image, qint64 maxPixels = PetSpriteStrip::maxPreparedPixels);
QImage suppressTruncatedEdgeSlivers(const QImage& frame);
double chromaFraction(const QImage& image);
QList<QImage> dropSubjectlessFrames(const QList<QImage>& frames);
QList<QImage> normalizeStrip(const QList<QImage>& frames, double paddingRatio = 0.12);
std::optional<QImage> stitch(const QList<QImage>& frames);
PreparedStrip prepare(const QImage& image, int frames = 1);

}  // namespace PetSpriteStrip
