#pragma once
// The pixel layer under all sprite processing: an image's raster, a plain premultiplied RGBA byte
// buffer made from it and the way back, the two pixel classes (paper and sprite ink), and the
// removal of an opaque paper background by a flood fill from the border.

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace PetSpriteAlpha {

// One image's pixels, top row first, 4 bytes per pixel (red, green, blue, alpha), colour
// premultiplied by alpha; pixel (x, y) begins at byte (y * width + x) * 4.
struct RGBABuffer {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// The image at its own size, or resampled (each axis on its own, smooth filter) to the given size.
std::optional<RGBABuffer> rgbaBuffer(const QImage& image, std::optional<int> width = std::nullopt,
                                     std::optional<int> height = std::nullopt);
// Always an image: its size is the buffer's; a buffer that cannot become one gives a null image.
QImage image(const RGBABuffer& buffer);

// Nearly transparent, or a light colour that is nearly grey. Offsets past the bytes are neither.
bool isPaper(const std::vector<uint8_t>& pixels, size_t offset);
// Visible, not paper and not a faint dark fringe (a soft shadow or anti-aliased rim).
bool isSpriteInk(const std::vector<uint8_t>& pixels, size_t offset);

// Whether the image stands on an opaque paper background: its corners are mostly opaque and its
// top-left pixel is paper.
bool needsPaperKnockout(const QImage& image);
// The paper joined to the border (4-connected) made transparent; paper enclosed by ink stays.
QImage knockOutEdgePaper(const QImage& image);

}  // namespace PetSpriteAlpha

namespace PetSpriteStrip {
// The image's pixels, or nothing when it has none.
std::optional<QImage> raster(const QImage& image);
}  // namespace PetSpriteStrip
