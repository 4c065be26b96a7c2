// The placement arithmetic.
#include "surfaces/window_placement.h"

#include <algorithm>

namespace {

// Between the icon and the panel's edge.
constexpr int gap = 4;

int clampedInto(int start, int length, int areaStart, int areaLength) {
    // A panel larger than the area keeps its start at the area's start.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// The frame's corner beside the icon, centred on it.
QPoint originAtIcon(const QRect& icon, const QSize& frameSize, const QRect& available) {
    const bool iconInUpperHalf = icon.center().y() < available.center().y();
    return {icon.center().x() - frameSize.width() / 2,
            iconInUpperHalf ? icon.bottom() + 1 + gap : icon.top() - gap - frameSize.height()};
}

}  // namespace

PanelWindowPlace panelWindowPlace(const QSize& natural, const QRect& available, const QMargins& frame,
                                  const std::optional<QRect>& trayIcon, const QPoint& frameOrigin) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize size(std::max(1, std::min(natural.width(), room.width())),
                     std::max(1, std::min(natural.height(), room.height())));
    const QSize frameSize = size.grownBy(frame);
    const QPoint wanted = trayIcon ? originAtIcon(*trayIcon, frameSize, available) : frameOrigin;
    return {{clampedInto(wanted.x(), frameSize.width(), available.left(), available.width()),
             clampedInto(wanted.y(), frameSize.height(), available.top(), available.height())},
            size};
}
