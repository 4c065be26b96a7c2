/*
 * Turns sprite pictures into plain RGBA bytes and back, sorts pixels into pale background
 * ("paper") and ink, and clears the paper that is connected to the border. Buffers are
 * premultiplied with no gaps between rows, so pixel (x, y) starts at byte (y * width + x) * 4. The
 * check for whether a knockout is needed and the knockout itself are separate; the second does not
 * call the first, so the choice is the caller's.
 */
#include "pet/sprites/pet_sprite_alpha.h"

#include <algorithm>
#include <cstring>

namespace PetSpriteStrip {
std::optional<QImage> raster(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return std::nullopt;
    }
    return image;
}
}  // namespace PetSpriteStrip

namespace PetSpriteAlpha {

// A missing width or height falls back to the picture's own, and a given size stretches the
// picture without keeping its proportions. An empty picture, a size below 1 or a failed conversion
// gives nullopt.
std::optional<RGBABuffer> rgbaBuffer(const QImage& image, std::optional<int> width, std::optional<int> height) {
    const auto source = PetSpriteStrip::raster(image);
    if (!source) {
        return std::nullopt;
    }
    const int w = width.value_or(source->width());
    const int h = height.value_or(source->height());
    if (w < 1 || h < 1) {
        return std::nullopt;
    }
    QImage pixels = source->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (w != pixels.width() || h != pixels.height()) {
        pixels = pixels.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (pixels.format() != QImage::Format_RGBA8888_Premultiplied) {
            pixels = pixels.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        }
    }
    if (pixels.isNull() || pixels.width() != w || pixels.height() != h) {
        return std::nullopt;
    }
    RGBABuffer buffer;
    buffer.width = w;
    buffer.height = h;
    buffer.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Copied row by row, so the result does not depend on the line stride of the QImage.
        std::memcpy(buffer.pixels.data() + rowBytes * static_cast<size_t>(y), pixels.constScanLine(y), rowBytes);
    }
    return buffer;
}

QImage image(const RGBABuffer& buffer) {
    // The byte count must match the size exactly, or the row copies below would read past the end
    // of the buffer.
    if (buffer.width < 1 || buffer.height < 1 ||
        buffer.pixels.size() != static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4) {
        return QImage();
    }
    QImage result(buffer.width, buffer.height, QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) {
        return result;
    }
    const size_t rowBytes = static_cast<size_t>(buffer.width) * 4;
    for (int y = 0; y < buffer.height; ++y) {
        std::memcpy(result.scanLine(y), buffer.pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    }
    return result;
}

bool isPaper(const std::vector<uint8_t>& pixels, size_t offset) {
    if (offset + 3 >= pixels.size()) {
        return false;
    }
    const int r = pixels[offset], g = pixels[offset + 1], b = pixels[offset + 2], a = pixels[offset + 3];
    // Counting near-transparent pixels as paper lets the flood fill cross a clear margin and reach
    // the paper behind it.
    if (a <= 15) {
        return true;
    }
    const int hi = std::max({r, g, b});
    const int lo = std::min({r, g, b});
    // Light and almost grey: 230, 225, 215 has a spread of 15 and passes, while 250, 220, 200 with
    // a spread of 50 does not. Values are premultiplied, so white at alpha 128 reads as 128 and is
    // too dark to count.
    return hi - lo <= 22 && hi >= 160;
}

bool isSpriteInk(const std::vector<uint8_t>& pixels, size_t offset) {
    if (offset + 3 >= pixels.size()) {
        return false;
    }
    const int r = pixels[offset], g = pixels[offset + 1], b = pixels[offset + 2], a = pixels[offset + 3];
    if (a < 24 || isPaper(pixels, offset)) {
        return false;
    }
    // Faint near-black is not ink: 10, 10, 10 at alpha 40 is rejected, but at alpha 48 it counts.
    return !(r <= 13 && g <= 13 && b <= 13 && a <= 47);
}

bool needsPaperKnockout(const QImage& picture) {
    const auto buffer = rgbaBuffer(picture);
    if (!buffer) {
        return false;
    }
    const int w = buffer->width;
    const int h = buffer->height;
    // The corner squares shrink for small pictures and may overlap. At 10 by 10 each covers the
    // whole picture, which leaves the share of transparent pixels unchanged.
    const int e = std::min({16, w, h});
    if (e < 1) {
        return false;
    }
    const int corners[4][2] = {{0, 0}, {w - e, 0}, {0, h - e}, {w - e, h - e}};
    long long total = 0;
    long long transparent = 0;
    for (const auto& corner : corners) {
        for (int y = corner[1]; y < corner[1] + e; ++y) {
            for (int x = corner[0]; x < corner[0] + e; ++x) {
                ++total;
                if (buffer->pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] <= 15) {
                    ++transparent;
                }
            }
        }
    }
    // With full squares of 16 the total is 1024, so 461 transparent pixels are enough to say the
    // background is already clear.
    if (static_cast<double>(transparent) / static_cast<double>(total) >= 0.45) {
        return false;
    }
    return isPaper(buffer->pixels, 0);
}

// Floods inward from the border through paper pixels and clears them. Paper enclosed by other
// pixels, such as a white eye, is not reached and stays. If the picture cannot be read it is
// returned unchanged.
QImage knockOutEdgePaper(const QImage& picture) {
    auto buffer = rgbaBuffer(picture);
    if (!buffer) {
        return picture;
    }
    const int w = buffer->width;
    const int h = buffer->height;
    std::vector<uint8_t> visited(static_cast<size_t>(w) * h, 0);
    std::vector<size_t> queue;
    auto enqueue = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return;
        }
        const size_t index = static_cast<size_t>(y) * w + x;
        if (visited[index] != 0 || !isPaper(buffer->pixels, index * 4)) {
            return;
        }
        // Marked when queued, not when cleared, so a pixel enters the queue at most once and the
        // loop ends.
        visited[index] = 1;
        queue.push_back(index);
    };
    for (int x = 0; x < w; ++x) {
        enqueue(x, 0);
        enqueue(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        enqueue(0, y);
        enqueue(w - 1, y);
    }
    // The queue grows while it is walked, so it is read by index; push_back could invalidate an
    // iterator.
    for (size_t head = 0; head < queue.size(); ++head) {
        const size_t index = queue[head];
        const int x = static_cast<int>(index % w);
        const int y = static_cast<int>(index / w);
        std::memset(buffer->pixels.data() + index * 4, 0, 4);
        // Only the four direct neighbours are followed, so a thin diagonal outline still holds the
        // flood back.
        enqueue(x - 1, y);
        enqueue(x + 1, y);
        enqueue(x, y - 1);
        enqueue(x, y + 1);
    }
    return image(*buffer);
}

}  // namespace PetSpriteAlpha
