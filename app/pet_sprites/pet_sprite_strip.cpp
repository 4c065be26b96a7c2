/*
 * Turns one picture into animation frames and back into a single strip of equal cells. Two cutters
 * look for blank columns in the ink, by valleys near the expected cuts or by islands of ink, and
 * fall back to the equal-width cutters when the ink gives no usable answer. Ink is measured on an
 * RGBA buffer while pieces are copied out of the raster, so the two must have the same pixel
 * dimensions. `prepare` chains the steps: limit the pixels, cut, drop frames, clean edges, align
 * on one canvas, scale, stitch. Steps share no state and hand over images by value.
 */
#include "pet_sprites/pet_sprite_strip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "pet_sprites/pet_sprite_pose.h"

namespace PetSpriteStrip {
namespace {

using PetSpriteAlpha::RGBABuffer;

// The crop of the raster to (x, y, w, h), clipped to it; nothing when no pixel is left.
std::optional<QImage> crop(const QImage& raster, int x, int y, int w, int h) {
    const QRect clipped = QRect(x, y, w, h).intersected(raster.rect());
    // Must come before the copy: rectangles that don't overlap intersect to a null QRect, and
    // QImage::copy takes a null rectangle as a request for the whole image.
    if (clipped.isEmpty()) {
        return std::nullopt;
    }
    QImage piece = raster.copy(clipped);
    if (piece.isNull()) {
        return std::nullopt;
    }
    return piece;
}

// Pixels are packed four bytes each with no row padding, hence the factor 4. The row offset is
// widened to size_t before multiplying, and the caller keeps x and y inside the buffer.
bool inkAt(const RGBABuffer& buffer, int x, int y) {
    return PetSpriteAlpha::isSpriteInk(buffer.pixels, (static_cast<size_t>(y) * buffer.width + x) * 4);
}

// Gives, for each column, the share of its rows that hold ink, from 0 to 1, so thresholds don't
// depend on the image height. With 200 rows, 30 ink pixels in a column give 0.15.
std::vector<double> inkProfile(const RGBABuffer& buffer) {
    std::vector<int> counts(static_cast<size_t>(buffer.width), 0);
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            if (inkAt(buffer, x, y)) {
                ++counts[static_cast<size_t>(x)];
            }
        }
    }
    std::vector<double> profile(counts.size());
    // A double of at least 1, so the division below is neither an integer division nor a division
    // by zero.
    const double rows = std::max(buffer.height, 1);
    for (size_t x = 0; x < counts.size(); ++x) {
        profile[x] = counts[x] / rows;
    }
    return profile;
}

// A run of columns, half open: x = 10 and w = 5 cover columns 10 to 14, and end() is 15.
struct Island {
    int x;
    int w;
    int end() const { return x + w; }
};

// Stretches the left island over the gap to the end of the right one, then removes the right one.
// `right` must be at least 1 and a valid index, and the list must run from left to right.
void mergePair(std::vector<Island>& islands, size_t right) {
    islands[right - 1].w = islands[right].end() - islands[right - 1].x;
    islands.erase(islands.begin() + static_cast<std::ptrdiff_t>(right));
}

// Counts the blank columns between two islands: one ending at 15 and one starting at 20 are 5
// apart.
int gapBetween(const Island& left, const Island& right) {
    return right.x - left.end();
}

// Needs at least two islands, since `best` starts at 1 and is merged without a check. The strict
// comparison lets the leftmost of equally small gaps win.
void mergeClosestPair(std::vector<Island>& islands) {
    size_t best = 1;
    int bestGap = std::numeric_limits<int>::max();
    for (size_t i = 1; i < islands.size(); ++i) {
        const int gap = gapBetween(islands[i - 1], islands[i]);
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    mergePair(islands, best);
}

// Inclusive on both ends, so a width or height taken from it needs + 1.
struct InkExtremes {
    int minX, minY, maxX, maxY;
};

std::optional<InkExtremes> inkExtremes(const RGBABuffer& buffer) {
    // Starts inverted, minima past the far edge and maxima at -1, so a buffer without ink still
    // has max below min at the end and yields nothing.
    InkExtremes e{buffer.width, buffer.height, -1, -1};
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            if (inkAt(buffer, x, y)) {
                e.minX = std::min(e.minX, x);
                e.minY = std::min(e.minY, y);
                e.maxX = std::max(e.maxX, x);
                e.maxY = std::max(e.maxY, y);
            }
        }
    }
    if (e.maxX >= e.minX && e.maxY >= e.minY) {
        return e;
    }
    return std::nullopt;
}

// The row copies in `normalizeStrip` and `stitch` move raw bytes, four per pixel, so source and
// canvas must both be in this one format.
QImage premultiplied(const QImage& image) {
    return image.format() == QImage::Format_RGBA8888_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace

int clampFrames(int count) {
    return std::min(std::max(count, minFrames), maxFrames);
}

// Cuts equal widths with integer division, leaving the remainder at the right edge out: 103
// columns in 4 frames give 25 each, and columns 100 to 102 belong to no frame.
QList<QImage> slice(const QImage& image, int frames) {
    const int n = clampFrames(frames);
    const auto source = raster(image);
    if (!source) {
        return {image};
    }
    if (n == 1) {
        return {source->copy()};
    }
    // When there are fewer columns than frames the width is held at 1, and the crops past the
    // right edge are skipped: 3 columns asked for 5 frames give 3.
    const int fw = std::max(1, source->width() / n);
    QList<QImage> result;
    for (int i = 0; i < n; ++i) {
        if (auto piece = crop(*source, fw * i, 0, fw, source->height())) {
            result.append(*piece);
        }
    }
    if (result.isEmpty()) {
        return {image};
    }
    return result;
}

// Emits pieces row by row, left to right, so when no cell is skipped the piece at column i of row
// j has index j * columns + i. `installGrid` picks its cells by that index.
QList<QImage> sliceGrid(const QImage& image, int columns, int rows) {
    const int c = std::max(1, columns);
    const int r = std::max(1, rows);
    const auto source = raster(image);
    if (!source) {
        return {image};
    }
    const int cw = std::max(1, source->width() / c);
    const int rh = std::max(1, source->height() / r);
    QList<QImage> result;
    for (int j = 0; j < r; ++j) {
        for (int i = 0; i < c; ++i) {
            if (auto piece = crop(*source, cw * i, rh * j, cw, rh)) {
                result.append(*piece);
            }
        }
    }
    if (result.isEmpty()) {
        return {image};
    }
    return result;
}

// Starts from equal cuts and lets each one slide to a nearby column with little ink, so that a
// figure slightly off its cell isn't sliced through. The result has n frames, or is whatever
// `slice` gives.
QList<QImage> sliceStripByValleys(const QImage& image, int frames) {
    const int n = clampFrames(frames);
    const auto source = raster(image);
    const auto buffer = n > 1 && source ? PetSpriteAlpha::rgbaBuffer(image) : std::nullopt;
    if (n <= 1 || !buffer) {
        return slice(image, n);
    }
    const int W = buffer->width;
    const int H = buffer->height;
    const std::vector<double> profile = inkProfile(*buffer);
    const double step = static_cast<double>(W) / n;
    // A cut may move by a sixth of a frame either way, at least 2 columns: 600 columns in 4 frames
    // have a step of 150 and a radius of 25.
    const int radius = std::max(2, static_cast<int>(step / 6));
    // A column counts as blank with up to one ink pixel per 400 rows, and one pixel is always
    // tolerated: 1/256 for 256 rows, 3/1200 for 1200.
    const double emptyLevel = static_cast<double>(std::max(1, H / 400)) / std::max(H, 1);
    // Holds the left edge of each frame and finally W, so frame i spans cuts[i] up to cuts[i + 1].
    std::vector<int> cuts = {0};
    for (int k = 1; k <= n - 1; ++k) {
        const int prev = cuts.back();
        const int ideal = static_cast<int>(petRoundHalfAway(k * step));
        // The search window starts right of the previous cut and ends early enough to leave a
        // column for each of the n - k frames still to come, which keeps the cuts in order.
        const int lo = std::max(prev + 1, ideal - radius);
        const int hi = std::min(W - (n - k), ideal + radius);
        const int fallback = std::min(std::max(ideal, prev + 1), W - 1);
        // In very narrow strips no column satisfies both limits; the equal cut is then used,
        // pushed past the previous one where there is room.
        if (hi < lo) {
            cuts.push_back(fallback);
            continue;
        }
        double bestValue = std::numeric_limits<double>::max();
        int bestPosition = ideal;
        for (int x = lo; x <= hi; ++x) {
            const double value = profile[static_cast<size_t>(x)];
            // Values within 1e-9 count as equal, and the column nearer the ideal cut then wins.
            // With an ideal of 150 and equally blank columns 140 to 148, the cut lands on 148.
            if (value + 1e-9 < bestValue ||
                (std::abs(value - bestValue) <= 1e-9 && std::abs(x - ideal) < std::abs(bestPosition - ideal))) {
                bestValue = value;
                bestPosition = x;
            }
        }
        // The cut moves only for a real valley: a blank column, or one with less than half the ink
        // found at the default position. Against 0.30 there, 0.10 moves the cut and 0.20 does not,
        // unless it is within the blank level.
        const double idealCoverage = profile[static_cast<size_t>(std::min(std::max(fallback, 0), W - 1))];
        cuts.push_back(bestValue <= emptyLevel || bestValue < 0.5 * idealCoverage ? bestPosition : fallback);
    }
    cuts.push_back(W);
    QList<QImage> result;
    for (int i = 0; i < n; ++i) {
        const int left = cuts[static_cast<size_t>(i)];
        const int width = std::max(1, cuts[static_cast<size_t>(i) + 1] - left);
        if (auto piece = crop(*source, left, 0, width, H)) {
            result.append(*piece);
        }
    }
    // A missing piece would shift the later frames, so anything but n pieces is discarded for the
    // equal cut.
    if (result.size() == n) {
        return result;
    }
    return slice(image, n);
}

// Cuts midway between separate figures, after joining the runs of ink that seem to belong to one
// figure. Without `forceCount` the islands decide the number of frames, up to maxFrames, and
// `count` matters only for the fallbacks.
QList<QImage> sliceRowByIslands(const QImage& image, int count, bool forceCount) {
    const int n = std::max(1, count);
    const auto source = raster(image);
    const auto buffer = source ? PetSpriteAlpha::rgbaBuffer(image) : std::nullopt;
    if (!buffer) {
        return sliceGrid(image, n, 1);
    }
    const int W = buffer->width;
    const int H = buffer->height;
    const std::vector<double> profile = inkProfile(*buffer);
    std::vector<Island> islands;
    for (int x = 0; x < W;) {
        // Up to 1.5 percent of ink still counts as a blank column, so stray specks don't bridge
        // two figures: with 200 rows, it takes four ink pixels to make a column part of an island.
        if (profile[static_cast<size_t>(x)] <= 0.015) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < W && profile[static_cast<size_t>(x)] > 0.015) {
            ++x;
        }
        islands.push_back({start, x - start});
    }
    // A set keeps each width once and in ascending order, so the search below compares kinds of
    // gap and not how often they occur. One-column gaps are left out.
    std::set<int> gapWidths;
    for (size_t i = 1; i < islands.size(); ++i) {
        const int gap = gapBetween(islands[i - 1], islands[i]);
        if (gap > 1) {
            gapWidths.insert(gap);
        }
    }
    int mergeGap = std::max(2, W / 64);
    if (gapWidths.size() >= 2) {
        const std::vector<int> sorted(gapWidths.begin(), gapWidths.end());
        double bestRatio = -1;
        int split = 0;
        // Looks for the largest relative jump between neighbouring widths, taken as the border
        // between gaps inside a figure and gaps between figures. Widths 3, 4, 20 and 24 jump most
        // from 4 to 20, by a factor of 5, so the split is 12.
        for (size_t k = 1; k < sorted.size(); ++k) {
            const double ratio = static_cast<double>(sorted[k]) / std::max(sorted[k - 1], 1);
            if (ratio > bestRatio) {
                bestRatio = ratio;
                split = (sorted[k - 1] + sorted[k]) / 2;
            }
        }
        // A weaker jump leaves the W / 64 default. Otherwise the split is held between W / 200 and
        // W / 32, each at least 2: with W = 1280 that is 6 to 40, so a split of 12 stands.
        if (bestRatio >= 1.8) {
            mergeGap = std::min(std::max(split, std::max(2, W / 200)), std::max(2, W / 32));
        }
    }
    std::vector<Island> merged;
    for (const Island& island : islands) {
        // Compares with the last merged island, already widened, so a chain of close pieces
        // collapses into one. A gap equal to mergeGap still separates.
        if (!merged.empty() && gapBetween(merged.back(), island) < mergeGap) {
            merged.back().w = island.end() - merged.back().x;
        } else {
            merged.push_back(island);
        }
    }
    islands = std::move(merged);
    const int narrow = std::max(2, W / 200);
    // Joins slivers to a neighbour instead of making them frames. Each pass removes one island, so
    // the loop ends.
    while (islands.size() >= 2) {
        const auto found = std::find_if(islands.begin(), islands.end(), [&](const Island& i) { return i.w < narrow; });
        if (found == islands.end()) {
            break;
        }
        const size_t index = static_cast<size_t>(found - islands.begin());
        if (index == 0) {
            mergePair(islands, 1);
        } else if (index == islands.size() - 1) {
            mergePair(islands, index);
        } else {
            const int leftGap = gapBetween(islands[index - 1], islands[index]);
            const int rightGap = gapBetween(islands[index], islands[index + 1]);
            // `mergePair` takes the index of the right-hand member, so index + 1 joins the sliver
            // to its right neighbour and index to its left one, which also wins a tie.
            mergePair(islands, rightGap < leftGap ? index + 1 : index);
        }
    }
    const size_t target = forceCount ? static_cast<size_t>(n) : static_cast<size_t>(maxFrames);
    while (islands.size() > target && islands.size() >= 2) {
        mergeClosestPair(islands);
    }
    // Merging can only lower the number of islands, so too few of them can't be repaired here, and
    // a forced count is met by equal cells.
    if (forceCount && islands.size() != static_cast<size_t>(n)) {
        return sliceGrid(image, n, 1);
    }
    if (islands.size() < 2) {
        if (n < 2) {
            return {source->copy()};
        }
        return sliceGrid(image, n, 1);
    }
    QList<QImage> result;
    for (size_t i = 0; i < islands.size(); ++i) {
        // The outer frames reach the image edges and inner cuts fall midway in the gap, so
        // neighbouring frames share one border: islands ending at 50 and starting at 70 are cut at
        // 60.
        const int left = i == 0 ? 0 : (islands[i - 1].end() + islands[i].x) / 2;
        const int right = i + 1 == islands.size() ? W : (islands[i].end() + islands[i + 1].x) / 2;
        if (auto piece = crop(*source, left, 0, std::max(1, right - left), H)) {
            result.append(*piece);
        }
    }
    if (result.size() < 2) {
        return sliceGrid(image, n, 1);
    }
    return result;
}

std::optional<InkBox> inkBounds(const QImage& image) {
    const auto buffer = PetSpriteAlpha::rgbaBuffer(image);
    if (!buffer) {
        return std::nullopt;
    }
    const auto e = inkExtremes(*buffer);
    if (!e) {
        return std::nullopt;
    }
    return InkBox{e->minX, e->minY, e->maxX - e->minX + 1, e->maxY - e->minY + 1};
}

// Crops to the ink plus a margin derived from its longer side, wider horizontally than vertically.
// The margin stops at the image edge, so ink near an edge ends up off centre.
QImage cropOpaque(const QImage& image, double paddingRatio) {
    const auto buffer = PetSpriteAlpha::rgbaBuffer(image);
    const auto source = raster(image);
    if (!buffer || !source) {
        return image;
    }
    const auto e = inkExtremes(*buffer);
    if (!e) {
        return image;
    }
    const int W = buffer->width;
    const int H = buffer->height;
    const int side = std::max(e->maxX - e->minX + 1, e->maxY - e->minY + 1);
    // The margin is at least 12 pixels above and below. A longer side of 200 at ratio 0.24 gives
    // 48 vertically and, times 1.6, 77 horizontally.
    const int pv = static_cast<int>(std::max<long long>(12, petRoundHalfAway(side * paddingRatio)));
    const int ph = static_cast<int>(std::max<long long>(pv, petRoundHalfAway(pv * 1.6)));
    const int left = std::max(0, e->minX - ph);
    const int right = std::min(W - 1, e->maxX + ph);
    const int top = std::max(0, e->minY - pv);
    const int bottom = std::min(H - 1, e->maxY + pv);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // Nothing would be trimmed, so the caller gets its own image back instead of a copy.
    if (width >= source->width() && height >= source->height()) {
        return image;
    }
    const auto piece = crop(*source, left, top, width, height);
    return piece ? *piece : image;
}

// Only ever shrinks, and derives the width from the same scale: 1000 x 800 fitted to 256 is scaled
// by 0.32 to 320 x 256.
QImage fitHeight(const QImage& image, int maxHeightPixels) {
    const auto source = raster(image);
    if (!source) {
        return image;
    }
    if (maxHeightPixels >= source->height()) {
        return image;
    }
    const double scale = static_cast<double>(maxHeightPixels) / source->height();
    const int newWidth = static_cast<int>(std::max<long long>(1, petRoundHalfAway(source->width() * scale)));
    const auto buffer = PetSpriteAlpha::rgbaBuffer(image, newWidth, maxHeightPixels);
    if (!buffer) {
        return image;
    }
    return PetSpriteAlpha::image(*buffer);
}

// Removes bits of a neighbouring frame left at the sides by a cut. It labels connected areas of
// ink, keeps the largest whatever it touches, and clears the others that reach the left or right
// edge. Loose parts elsewhere, or touching only the top or bottom, stay.
QImage suppressTruncatedEdgeSlivers(const QImage& frame) {
    auto buffer = PetSpriteAlpha::rgbaBuffer(frame);
    if (!buffer) {
        return frame;
    }
    const int W = buffer->width;
    const int H = buffer->height;
    const size_t count = static_cast<size_t>(W) * H;
    std::vector<uint8_t> ink(count);
    for (size_t index = 0; index < count; ++index) {
        ink[index] = PetSpriteAlpha::isSpriteInk(buffer->pixels, index * 4) ? 1 : 0;
    }
    std::vector<int> labels(count, 0);
    // Entry 0 stands for pixels without a label, so real labels start at 1 and index these lists
    // directly.
    std::vector<long long> sizes = {0};
    std::vector<bool> touchesEdge = {false};
    std::vector<size_t> queue;
    for (size_t start = 0; start < count; ++start) {
        if (labels[start] != 0 || ink[start] == 0) {
            continue;
        }
        const int label = static_cast<int>(sizes.size());
        sizes.push_back(0);
        touchesEdge.push_back(false);
        queue.clear();
        // Pixels are labelled when queued, not when visited, so none enters the queue twice.
        labels[start] = label;
        queue.push_back(start);
        // The queue grows during the walk, and push_back may move its storage, so it is read by
        // index and `index` is a copy.
        for (size_t head = 0; head < queue.size(); ++head) {
            const size_t index = queue[head];
            const int x = static_cast<int>(index % W);
            const int y = static_cast<int>(index / W);
            ++sizes[static_cast<size_t>(label)];
            // The two outermost columns on each side count as the edge, so a piece ending one
            // pixel short of the cut is still caught.
            if (x == 0 || x == 1 || x == W - 2 || x == W - 1) {
                touchesEdge[static_cast<size_t>(label)] = true;
            }
            // Four neighbours only: areas that meet just at a corner get separate labels.
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= W || n[1] >= H) {
                    continue;
                }
                const size_t next = static_cast<size_t>(n[1]) * W + n[0];
                if (labels[next] == 0 && ink[next] != 0) {
                    labels[next] = label;
                    queue.push_back(next);
                }
            }
        }
    }
    const size_t components = sizes.size() - 1;
    if (components < 2) {
        return frame;
    }
    size_t main = 1;
    for (size_t label = 2; label < sizes.size(); ++label) {
        // Strictly larger, so among equal areas the one met first, scanning from the top left, is
        // kept.
        if (sizes[label] > sizes[main]) {
            main = label;
        }
    }
    if (sizes[main] == 0) {
        return frame;
    }
    std::vector<bool> clear(sizes.size(), false);
    bool any = false;
    for (size_t label = 1; label < sizes.size(); ++label) {
        if (label != main && touchesEdge[label]) {
            clear[label] = true;
            any = true;
        }
    }
    if (!any) {
        return frame;
    }
    // Label 0 is never marked for clearing, so faint pixels that don't count as ink keep their
    // values.
    for (size_t index = 0; index < count; ++index) {
        if (clear[static_cast<size_t>(labels[index])]) {
            std::memset(buffer->pixels.data() + index * 4, 0, 4);
        }
    }
    return PetSpriteAlpha::image(*buffer);
}

// Measures how much of the visible picture is coloured rather than grey, from 0 to 1; an image
// with no buffer or no visible pixel gives 0.
double chromaFraction(const QImage& image) {
    const auto buffer = PetSpriteAlpha::rgbaBuffer(image);
    if (!buffer) {
        return 0;
    }
    long long opaque = 0;
    long long coloured = 0;
    for (size_t offset = 0; offset + 3 < buffer->pixels.size(); offset += 4) {
        const int r = buffer->pixels[offset], g = buffer->pixels[offset + 1], b = buffer->pixels[offset + 2];
        if (buffer->pixels[offset + 3] < 90) {
            continue;
        }
        ++opaque;
        const int hi = std::max({r, g, b});
        const int lo = std::min({r, g, b});
        // Coloured means a spread of over a quarter of the brightest channel: (200, 140, 140) has
        // 0.30 and counts, (200, 160, 160) has 0.20 and doesn't. The minimum of 39 leaves out
        // near-black pixels and keeps the division away from zero.
        if (hi >= 39 && static_cast<double>(hi - lo) / hi > 0.25) {
            ++coloured;
        }
    }
    return opaque == 0 ? 0.0 : static_cast<double>(coloured) / static_cast<double>(opaque);
}

// Drops frames whose colour share falls clearly below the rest, judged by a jump in the sorted
// shares. Shares 0.05, 0.30, 0.32 and 0.35 have a median of 0.31 and jump sixfold after the first,
// so the threshold is 0.175 and only that frame goes.
QList<QImage> dropSubjectlessFrames(const QList<QImage>& frames) {
    const qsizetype count = frames.size();
    if (count < 3) {
        return frames;
    }
    std::vector<double> shares;
    for (const QImage& frame : frames) {
        shares.push_back(chromaFraction(frame));
    }
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    const double median = sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    // With a median of zero the art is mostly colourless, and colour can't tell a subject from an
    // empty frame.
    if (!(median > 0)) {
        return frames;
    }
    double threshold = 0;
    for (size_t k = 1; k < sorted.size(); ++k) {
        // Only jumps ending at or below the median count, and a later one replaces an earlier one.
        // The floor of 0.0001 allows for a preceding share of zero.
        if (sorted[k] <= median && sorted[k] / std::max(sorted[k - 1], 0.0001) >= 1.7) {
            threshold = (sorted[k - 1] + sorted[k]) / 2;
        }
    }
    if (!(threshold > 0)) {
        return frames;
    }
    QList<QImage> kept;
    for (qsizetype i = 0; i < count; ++i) {
        if (shares[static_cast<size_t>(i)] >= threshold) {
            kept.append(frames[i]);
        }
    }
    // At least two frames and half of them, rounded up, must survive, so 5 frames need 3;
    // otherwise the whole strip is kept.
    if (kept.size() >= 2 && kept.size() >= count - count / 2) {
        return kept;
    }
    return frames;
}

// Puts each frame's ink on an equal canvas, centred sideways and standing on a common bottom line,
// which stops the figure jumping between frames. It is all or nothing: one frame without ink or
// raster returns the input list.
QList<QImage> normalizeStrip(const QList<QImage>& frames, double paddingRatio) {
    if (frames.size() < 2) {
        return frames;
    }
    QList<InkBox> boxes;
    QList<QImage> rasters;
    for (const QImage& frame : frames) {
        const auto box = inkBounds(frame);
        const auto source = raster(frame);
        if (!box || !source) {
            return frames;
        }
        boxes.append(*box);
        rasters.append(premultiplied(*source));
    }
    int maxW = 0;
    int maxH = 0;
    for (const InkBox& box : boxes) {
        maxW = std::max(maxW, box.w);
        maxH = std::max(maxH, box.h);
    }
    // Padding is at least 8 pixels a side. Largest ink of 100 x 180 at ratio 0.12 gives 12 and 22,
    // so the canvas is 124 x 224.
    const int px = static_cast<int>(std::max<long long>(8, petRoundHalfAway(maxW * paddingRatio)));
    const int py = static_cast<int>(std::max<long long>(8, petRoundHalfAway(maxH * paddingRatio)));
    const int canvasW = maxW + 2 * px;
    const int canvasH = maxH + 2 * py;
    QList<QImage> result;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const InkBox& box = boxes[i];
        const auto piece = crop(rasters[i], box.x, box.y, box.w, box.h);
        QImage canvas(canvasW, canvasH, QImage::Format_RGBA8888_Premultiplied);
        if (!piece || canvas.isNull()) {
            return frames;
        }
        canvas.fill(Qt::transparent);
        const QImage ink = premultiplied(*piece);
        const int left = (canvasW - ink.width()) / 2;
        // Measured from the bottom, so shorter ink gets its spare room above: on a 224-high canvas
        // with 22 of padding, ink 180 high starts at row 22 and ink 150 high at row 52.
        const int top = canvasH - py - ink.height();
        // Copied row by row because ink and canvas have different row lengths. The canvas was
        // sized from the largest box, so each row fits.
        for (int y = 0; y < ink.height(); ++y) {
            std::memcpy(canvas.scanLine(top + y) + static_cast<size_t>(left) * 4, ink.constScanLine(y),
                        static_cast<size_t>(ink.width()) * 4);
        }
        result.append(canvas);
    }
    return result;
}

// Makes each cell as wide as the widest frame and centres frames in it both ways. The width is an
// exact multiple of the cell, so `slice` with the same count, up to maxFrames, cuts on the cell
// borders. Frames without a raster get no cell.
std::optional<QImage> stitch(const QList<QImage>& frames) {
    QList<QImage> bitmaps;
    for (const QImage& frame : frames) {
        if (const auto source = raster(frame)) {
            QImage bitmap = premultiplied(*source);
            if (!bitmap.isNull()) {
                bitmaps.append(bitmap);
            }
        }
    }
    if (bitmaps.isEmpty()) {
        return std::nullopt;
    }
    int stripHeight = 0;
    int cellWidth = 1;
    for (const QImage& bitmap : bitmaps) {
        stripHeight = std::max(stripHeight, bitmap.height());
        cellWidth = std::max(cellWidth, bitmap.width());
    }
    QImage strip(cellWidth * static_cast<int>(bitmaps.size()), stripHeight, QImage::Format_RGBA8888_Premultiplied);
    if (strip.isNull()) {
        return std::nullopt;
    }
    // A new QImage has undefined contents, and the space around smaller frames is not written
    // below.
    strip.fill(Qt::transparent);
    for (qsizetype i = 0; i < bitmaps.size(); ++i) {
        const QImage& bitmap = bitmaps[i];
        const int left = cellWidth * static_cast<int>(i) + (cellWidth - bitmap.width()) / 2;
        const int top = (stripHeight - bitmap.height()) / 2;
        for (int y = 0; y < bitmap.height(); ++y) {
            std::memcpy(strip.scanLine(top + y) + static_cast<size_t>(left) * 4, bitmap.constScanLine(y),
                        static_cast<size_t>(bitmap.width()) * 4);
        }
    }
    return strip;
}

// Keeps the aspect, so equal frames of a strip stay equal.
QImage fitPixels(const QImage& image, qint64 maxPixels) {
    // Widened before multiplying, since the product of two int sides can exceed an int.
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels <= maxPixels) {
        return image;
    }
    // The square root, because the scale applies to both sides: 4096 x 4096 against a limit of
    // 2048 * 2048 gives 0.5. Truncating the sides then rounds towards fewer pixels.
    const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixels));
    const int newWidth = std::max(1, static_cast<int>(image.width() * scale));
    const int newHeight = std::max(1, static_cast<int>(image.height() * scale));
    const auto buffer = PetSpriteAlpha::rgbaBuffer(image, newWidth, newHeight);
    if (!buffer) {
        return image;
    }
    return PetSpriteAlpha::image(*buffer);
}

// The pixel limit comes first because the later steps walk the pixels, several of them more than
// once. The returned frame count goes with the image and can be lower than the one asked for.
PreparedStrip prepare(const QImage& art, int frames) {
    const QImage image = fitPixels(art);
    const int n = clampFrames(frames);
    if (n == 1) {
        // Cropping before scaling lets the figure, not its blank surroundings, use the 256 rows.
        return {fitHeight(cropOpaque(image, 0.24), 256), 1};
    }
    QList<QImage> cut = dropSubjectlessFrames(sliceStripByValleys(image, n));
    for (QImage& frame : cut) {
        // Has to precede `normalizeStrip`, which would otherwise count the slivers into the ink
        // box and misplace the figure.
        frame = suppressTruncatedEdgeSlivers(frame);
    }
    // Aligning before the height fit gives frames of one size, which then shrink by the same
    // factor and keep their relative proportions.
    cut = normalizeStrip(cut, 0.12);
    for (QImage& frame : cut) {
        frame = fitHeight(frame, 256);
    }
    if (auto strip = stitch(cut)) {
        // Counts the frames left after dropping, not n, so that the number matches the cells in
        // the strip.
        return {*strip, clampFrames(static_cast<int>(cut.size()))};
    }
    return {image, 1};
}

}  // namespace PetSpriteStrip
