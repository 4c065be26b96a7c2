// The placement arithmetic.
#include "surfaces/window_placement.h"

#include <algorithm>

namespace {

// Between the icon and the panel's edge.
constexpr int gap = 4;

int clampedInto(int start, int length, int areaStart, int areaLength) {
    // A window larger than the area keeps its start at the area's start.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// The frame's corner beside the icon, centred on it.
QPoint originAtIcon(const QRect& icon, const QSize& frameSize, const QRect& available) {
    const bool iconInUpperHalf = icon.center().y() < available.center().y();
    return {icon.center().x() - frameSize.width() / 2,
            iconInUpperHalf ? icon.bottom() + 1 + gap : icon.top() - gap - frameSize.height()};
}

int cutTo(int natural, int minimum, int room) { return std::max({1, minimum, std::min(natural, room)}); }

}  // namespace

WindowPlace windowPlace(const WindowSizes& sizes, const QRect& available, const QMargins& frame,
                        const std::optional<QRect>& trayIcon, const QPoint& frameOrigin) {
    const QSize room = available.size().shrunkBy(frame);
    // Never wider than the screen, below its minimum if it must: the title row, whose buttons stand
    // at its far end, stays whole on the screen. A window taller than the screen keeps its minimum
    // height, its title row at the top of the screen.
    const QSize size(cutTo(sizes.natural.width(), std::min(sizes.minimum.width(), room.width()), room.width()),
                     cutTo(sizes.natural.height(), sizes.minimum.height(), room.height()));
    const QSize frameSize = size.grownBy(frame);
    const QPoint wanted = trayIcon ? originAtIcon(*trayIcon, frameSize, available) : frameOrigin;
    return {{clampedInto(wanted.x(), frameSize.width(), available.left(), available.width()),
             clampedInto(wanted.y(), frameSize.height(), available.top(), available.height())},
            size};
}
