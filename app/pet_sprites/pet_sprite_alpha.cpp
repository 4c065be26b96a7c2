#include "pet_sprites/pet_sprite_alpha.h"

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
        std::memcpy(buffer.pixels.data() + rowBytes * static_cast<size_t>(y), pixels.constScanLine(y), rowBytes);
    }
    return buffer;
}

QImage image(const RGBABuffer& buffer) {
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

namespace {

// The paper test of one premultiplied RGBA pixel: nearly transparent, or light and nearly grey.
bool isPaperPixel(const uint8_t* px) {
    if (px[3] <= 15) {
        return true;
    }
    const int hi = std::max({px[0], px[1], px[2]});
    const int lo = std::min({px[0], px[1], px[2]});
    return hi - lo <= 22 && hi >= 160;
}

}  // namespace

bool isPaper(const std::vector<uint8_t>& pixels, size_t offset) {
    return offset + 3 < pixels.size() && isPaperPixel(pixels.data() + offset);
}

bool isSpriteInk(const std::vector<uint8_t>& pixels, size_t offset) {
    if (offset + 3 >= pixels.size()) {
        return false;
    }
    const int r = pixels[offset], g = pixels[offset + 1], b = pixels[offset + 2], a = pixels[offset + 3];
    if (a < 24 || isPaper(pixels, offset)) {
        return false;
    }
    return !(r <= 13 && g <= 13 && b <= 13 && a <= 47);
}

bool needsPaperKnockout(const QImage& picture) {
    const auto source = PetSpriteStrip::raster(picture);
    if (!source) {
        return false;
    }
    // Only the corners are read, so the pixels are fetched one by one instead of converting the
    // whole image; each is taken premultiplied, as a buffer would hold it.
    const int w = source->width();
    const int h = source->height();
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
                if (qAlpha(source->pixel(x, y)) <= 15) {
                    ++transparent;
                }
            }
        }
    }
    if (static_cast<double>(transparent) / static_cast<double>(total) >= 0.45) {
        return false;
    }
    const QRgb topLeft = qPremultiply(source->pixel(0, 0));
    const uint8_t first[4] = {static_cast<uint8_t>(qRed(topLeft)), static_cast<uint8_t>(qGreen(topLeft)),
                              static_cast<uint8_t>(qBlue(topLeft)), static_cast<uint8_t>(qAlpha(topLeft))};
    return isPaperPixel(first);
}

QImage knockOutEdgePaper(const QImage& picture) {
    const auto source = PetSpriteStrip::raster(picture);
    if (!source) {
        return picture;
    }
    // The fill works on the pixels of a premultiplied RGBA copy in place: the same bytes a buffer
    // holds, without a second copy on the way in and out.
    QImage result = source->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) {
        return picture;
    }
    const int w = result.width();
    const int h = result.height();
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Which pixels are paper, read once: the fill only clears pixels it has already marked, so the
    // answer for every other pixel stays what it was when the fill began. A marked pixel is no
    // longer open, so the same bytes serve as the visited mask.
    std::vector<uint8_t> open(count);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = result.constScanLine(y);
        uint8_t* mask = open.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            mask[x] = isPaperPixel(row + static_cast<size_t>(x) * 4) ? 1 : 0;
        }
    }
    // Every open pixel joined to the border through open pixels is cleared; the order does not
    // change which pixels those are, so the fill runs by horizontal spans with a small stack.
    uint8_t* bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    std::vector<std::pair<int, int>> seeds;
    auto seed = [&](int x, int y) {
        if (open[static_cast<size_t>(y) * w + x] != 0) {
            seeds.emplace_back(x, y);
        }
    };
    for (int x = 0; x < w; ++x) {
        seed(x, 0);
        seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        seed(0, y);
        seed(w - 1, y);
    }
    // Pushes one seed per run of open pixels in row y between columns left and right.
    auto seedRuns = [&](int left, int right, int y) {
        const uint8_t* mask = open.data() + static_cast<size_t>(y) * w;
        for (int x = left; x <= right; ++x) {
            if (mask[x] != 0 && (x == left || mask[x - 1] == 0)) {
                seeds.emplace_back(x, y);
            }
        }
    };
    while (!seeds.empty()) {
        const auto [sx, y] = seeds.back();
        seeds.pop_back();
        uint8_t* mask = open.data() + static_cast<size_t>(y) * w;
        if (mask[sx] == 0) {
            continue;
        }
        int left = sx;
        while (left > 0 && mask[left - 1] != 0) {
            --left;
        }
        int right = sx;
        while (right + 1 < w && mask[right + 1] != 0) {
            ++right;
        }
        std::memset(mask + left, 0, static_cast<size_t>(right - left + 1));
        std::memset(bits + y * stride + static_cast<qsizetype>(left) * 4, 0, static_cast<size_t>(right - left + 1) * 4);
        if (y > 0) {
            seedRuns(left, right, y - 1);
        }
        if (y + 1 < h) {
            seedRuns(left, right, y + 1);
        }
    }
    return result;
}

}  // namespace PetSpriteAlpha
